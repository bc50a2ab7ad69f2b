// From an installation to paper: a target directory as the first installation leaves
// it (the program files copied by setup's copy engine from the assembled distribution,
// MERIDA.BAT and MR40.PAR written by setup's batch writer), then the runner on the
// installed MERIDA.BAT: the chosen drivers load with their arguments, the CAD stand-in
// prints its page and plots its drawing through them, and ENTLADE leaves no vector
// hooked. The page read back from the port is the stand-in's page dot for dot; the
// drawing in the drawing directory renders in hp2xx or Ghostscript. And the road
// through scripts/run-setup, whose printed command is all the runner needs.
#include "tests/setup/fixture.h"

#include <chrono>
#include <functional>
#include <thread>

#include "platform/dos/interrupts.h"
#include "setup/engine/batch.h"
#include "setup/engine/kopieren.h"
#include "tools/druckbild/page.h"
#include "tools/mr40/muster.h"

namespace merida::setup::test {
namespace {

using merida::test::Pc;
using merida::test::RunResult;

struct Wahl {
    const char* name;
    const char* drucker;
    const char* druckerArgumente;
    const char* plotter;
    const char* plotterArgumente;
    bool ems;
    bool eigenesParameterVerzeichnis;  // setup -N: SET MRD_PARS in MERIDA.BAT
    int port;                          // LPT the printer driver writes to
    int breite, hoehe;                 // the printer's page
    int hochMm;                        // its dot density (function 4 CX): a row is hochMm / 1000 columns high
    const char* zeichnung;             // the drawing file the plotter driver makes
    const char* tablett = "";          // the tablet's files (TAB1212: TAB1212.def), none when empty
};

class Installation : public StoreTest {
protected:
    Pc pc;
    void SetUp() override {
        StoreTest::SetUp();
        setenv("MERIDA_DRIVE_A", MERIDA_BUILD_DIR, 1);  // the assembled distribution: A:\DIST
        quellPfad = "A:\\DIST\\";
    }

    // What the first installation does for these choices: directories, the file list,
    // MERIDA.BAT and MR40.PAR.
    void installieren(const Wahl& w) {
        for (const char* d : {"c/MERIDA", "c/MERIDA/ZEICH", "c/MERIDA/TEMP", "c/PARAM"})
            std::filesystem::create_directories(host(d));
        programmPfad = "C:\\MERIDA\\";
        zeichnungPfad = "C:\\MERIDA\\ZEICH\\";
        tempPfad = "C:\\MERIDA\\TEMP\\";
        parameterPfadGesetzt = w.eigenesParameterVerzeichnis;
        parameterPfad = w.eigenesParameterVerzeichnis ? "C:\\PARAM\\" : "C:\\MERIDA\\";
        grafikText = "VGA      640x480  16 Farben";
        grafikTreiber = "EGAVGA";
        grafikModus = "02";
        druckerTreiber = w.drucker;
        druckerParameter = w.druckerArgumente;
        plotterTreiber = w.plotter;
        plotterParameter = w.plotterArgumente;
        emsNutzen = w.ems;
        const std::string treiber[] = {druckerTreiber.view().data(), plotterTreiber.view().data(), "EGAVGA.BGI"};
        for (const char* f : {"MR40.MNU", "MR40.MLD", "MR40.HLP", "MR40.IDX", "MR40.DAT", "GREK.CHR", "NORM.CHR",
                              "SANS.CHR", "TRIP.CHR", "SCRI.CHR", "LITT.CHR", "USE1.CHR", "USE2.CHR", "ENTLADE.EXE"})
            ASSERT_EQ(kopierSchritt(f, "DISK#2", nullptr).code, 0) << f;
        for (const std::string& f : treiber) ASSERT_EQ(kopierSchritt(f, "DISK#2", nullptr).code, 0) << f;
        if (w.ems) {
            ASSERT_EQ(kopierSchritt("MR40EMS.EXE", "DISK#5", nullptr).code, 0);
            ASSERT_EQ(kopierSchritt("MR40EMS.OVR", "DISK#6", nullptr).code, 0);
        } else {
            ASSERT_EQ(kopierSchritt("MR40.EXE", "DISK#3", nullptr).code, 0);
            ASSERT_EQ(kopierSchritt("MR40.OVR", "DISK#4", nullptr).code, 0);
        }
        for (const char* f : {"WANDLER.EXE", "MUSTER.EXE"}) ASSERT_EQ(kopierSchrittZeichnung(f, "DISK#7", nullptr).code, 0);
        ASSERT_EQ(kopierSchrittZeichnung("DXFAUS.EXE", "DISK#8", nullptr).code, 0);
        tablettName = w.tablett;
        if (*w.tablett) {
            for (const std::string& f : {std::string("TABMR40.EXE"), w.tablett + std::string(".def")})
                ASSERT_EQ(kopierSchritt(f, "DISK#8", nullptr).code, 0) << f;
        }
        startBatchSchreiben();
        ASSERT_TRUE(shown.empty()) << "no box while installing: " << shown.front();
    }

    RunResult merida(const std::string& bat) {
        std::vector<std::string> env = pc.env();
        env.push_back("MERIDA_DRIVE_C=" + host("c"));
        return merida::test::run("merida", {bat}, env, host("c"));
    }

    bool gehakt(int vektor) { return dos::vectorOwner(pc.pcFolder(), static_cast<std::uint8_t>(vektor)) > 0; }
};

// The dots of the page the stand-in prints on a printer of this size and density.
std::vector<std::uint8_t> musterPunkte(int breite, int hoehe, int hochMm) {
    tools::Bitmap b = mr40::samplePage(breite, hoehe, hochMm);
    std::vector<std::uint8_t> d(static_cast<std::size_t>(breite) * hoehe);
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x) d[static_cast<std::size_t>(y) * breite + x] = b.black(x, y);
    return d;
}

TEST_F(Installation, MeridaBatPrintsThePageAndPlotsTheDrawing) {
    const Wahl faelle[] = {
        {"laser and HPGL file", "PCL300.EXE", "LPT1 79", "HPGLFILE.EXE", "DATEI 78", false, false, 1, 2408, 3392,
         1000, "c/MERIDA/ZEICH/MUSTER.HP"},
        {"24-pin and PostScript file, EMS, -N", "PIN24B.EXE", "LPT2 79", "PSPLOT.EXE", "DATEI 78", true, true, 2,
         1440, 2040, 1000, "c/MERIDA/ZEICH/MUSTER.PS"},
        {"9-pin, its dots higher than wide, and HPGL file", "PIN9.EXE", "LPT1 79", "HPGLFILE.EXE", "DATEI 78", false,
         false, 1, 960, 800, 1667, "c/MERIDA/ZEICH/MUSTER.HP"},
    };
    for (const Wahl& w : faelle) {
        SCOPED_TRACE(w.name);
        installieren(w);
        std::string bat = w.eigenesParameterVerzeichnis ? "C:\\PARAM\\MERIDA.BAT" : "C:\\MERIDA\\MERIDA.BAT";
        RunResult r = merida(bat);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        // Both drivers loaded with the chosen arguments, then the stand-in did its work.
        EXPECT_NE(r.out.find("*** Drucker-Interrupt auf 79H installiert ***\n*** Ausgabe erfolgt auf: LPT" +
                             std::to_string(w.port) + " ***"),
                  std::string::npos) << r.out;
        EXPECT_NE(r.out.find("*** Plotter-Interrupt auf 78H installiert ***"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Drucker an Vektor 79h: Musterseite mit " + std::to_string(w.breite) + " x " +
                             std::to_string(w.hoehe) + " Punkten gedruckt."),
                  std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Plotter an Vektor 78h: Musterzeichnung geplottet"), std::string::npos) << r.out;
        // the Linux stand-in in place of the installed MR40.EXE reads MR40.PAR beside that file
        EXPECT_NE(r.out.find(w.eigenesParameterVerzeichnis ? "Parameter aus C:\\PARAM\\MR40.PAR\n"
                                                           : "Parameter aus " + host("c/MERIDA/MR40.PAR") + "\n"),
                  std::string::npos) << r.out;
        EXPECT_FALSE(gehakt(0x78) || gehakt(0x79)) << "ENTLADE leaves no vector hooked";

        std::vector<druckbild::Page> seiten;
        std::string warum;
        ASSERT_TRUE(druckbild::readPages(merida::test::readFile(pc.lpt(w.port)), seiten, warum)) << warum;
        ASSERT_EQ(seiten.size(), 1u);
        EXPECT_EQ(seiten[0].width, w.breite);
        EXPECT_TRUE(seiten[0].dots() == musterPunkte(w.breite, w.hoehe, w.hochMm)) << "the stand-in's page, dot for dot";

        ASSERT_TRUE(exists(w.zeichnung));
        const std::string bild = host("zeichnung.png");
        std::filesystem::remove(bild);
        RunResult rendern = std::string(w.zeichnung).ends_with(".HP")
                                ? merida::test::run("/usr/bin/hp2xx", {"-q", "-m", "png", "-f", bild, host(w.zeichnung)})
                                : merida::test::run("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                                                    "-sDEVICE=pngmono", "-sOutputFile=" + bild,
                                                                    host(w.zeichnung)});
        EXPECT_EQ(rendern.exitCode, 0) << rendern.out << rendern.err;
        EXPECT_GT(std::filesystem::exists(bild) ? std::filesystem::file_size(bild) : 0u, 1000u);

        std::filesystem::remove_all(host("c"));
        std::filesystem::remove(pc.lpt(w.port));
        variablenZuruecksetzen();
        quellPfad = "A:\\DIST\\";
    }
}

TEST_F(Installation, TheStandInSaysWhichVectorHasNoDriver) {
    // The printer driver was given vector 7A, MR40.PAR names 79h: nothing answers there.
    installieren({"printer elsewhere", "PCL150.EXE", "LPT1 7A", "HI80.EXE", "DATEI 78", false, false, 1, 0, 0, 0, ""});
    RunResult r = merida("C:\\MERIDA\\MERIDA.BAT");
    EXPECT_NE(r.out.find("Drucker: an Vektor 79h ist kein Treiber geladen."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Plotter an Vektor 78h: Musterzeichnung geplottet"), std::string::npos) << r.out;
    EXPECT_TRUE(exists("c/MERIDA/ZEICH/MUSTER.PLT"));
    EXPECT_EQ(r.exitCode, 1) << "the stand-in's, the highest exit code, not ENTLADE's of the last line";
    EXPECT_NE(r.out.find("*** Drucker-Interrupt auf 7AH installiert ***"), std::string::npos) << r.out;
    EXPECT_FALSE(gehakt(0x7A) || gehakt(0x78));
    EXPECT_FALSE(exists("LPT1.PRN"));
}

// The page the DOS stand-in (dos/mr40.asm) prints: a frame four dots wide at the page's
// edge and both diagonals, two dots thick.
std::vector<std::uint8_t> dosMusterPunkte(int breite, int hoehe) {
    std::vector<std::uint8_t> d(static_cast<std::size_t>(breite) * hoehe);
    auto punkt = [&](int x, int y) {
        if (y >= 0 && y < hoehe) d[static_cast<std::size_t>(y) * breite + x] = 1;
    };
    for (int y = 0; y < hoehe; ++y)
        for (int x = 0; x < breite; ++x)
            if (y < 4 || y >= hoehe - 4 || x < 4 || x >= breite - 4) punkt(x, y);
    for (int x = 0; x < breite; ++x) {
        int y = static_cast<int>(static_cast<long>(x) * (hoehe - 1) / (breite - 1));
        for (int k = 0; k < 2; ++k) {
            punkt(x, y + k);
            punkt(x, hoehe - 1 - y - k);
        }
    }
    return d;
}

// One installation, both worlds: in DOSBox (merida --dosbox) the installed MERIDA.BAT
// loads the forwarders, the DOS stand-in prints its page and plots its drawing through
// them, and ENTLADE in DOS unloads; what the stand-in says is seen from a copy of the
// batch whose CAD line writes into a file. On this host the same MERIDA.BAT runs the
// Linux programs of those DOS names and prints the Linux stand-in's page; the drawing
// is the same commands, so the same file.
TEST_F(Installation, MeridaBatRunsInDosBoxAndOnThisHost) {
    if (std::system("command -v dosbox >/dev/null") != 0) GTEST_SKIP() << "dosbox is not installed (scripts/deps)";
    installieren({"laser and HPGL file", "PCL300.EXE", "LPT1 79", "HPGLFILE.EXE", "DATEI 78", false, false, 1, 2408,
                  3392, 1000, "c/MERIDA/ZEICH/MUSTER.HP"});
    std::vector<std::string> env = pc.env();
    for (const std::string& e : {"MERIDA_DRIVE_C=" + host("c"), "HOME=" + host(""), std::string("SDL_VIDEODRIVER=dummy"),
                                 std::string("SDL_AUDIODRIVER=dummy")})
        env.push_back(e);
    auto seite = [&] {
        std::vector<druckbild::Page> seiten;
        std::string warum;
        EXPECT_TRUE(druckbild::readPages(merida::test::readFile(pc.lpt(1)), seiten, warum)) << warum;
        std::filesystem::remove(pc.lpt(1));
        return seiten;
    };

    RunResult r = merida::test::run("merida", {"--dosbox", "C:\\MERIDA\\MERIDA.BAT"}, env, host("c"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<druckbild::Page> seiten = seite();
    ASSERT_EQ(seiten.size(), 1u);
    EXPECT_EQ(seiten[0].width, 2408);
    EXPECT_EQ(seiten[0].height, 3392);
    EXPECT_TRUE(seiten[0].dots() == dosMusterPunkte(2408, 3392)) << "the DOS stand-in's frame and diagonals";
    ASSERT_TRUE(exists("c/MERIDA/ZEICH/MUSTER.HP"));
    const std::string ausDos = read("c/MERIDA/ZEICH/MUSTER.HP");
    std::filesystem::remove(host("c/MERIDA/ZEICH/MUSTER.HP"));
    EXPECT_FALSE(gehakt(0x78) || gehakt(0x79)) << "ENTLADE in DOS had the drivers ended";

    std::string bat = read("c/MERIDA/MERIDA.BAT");
    std::size_t cad = bat.find("MR40.EXE %1 %2");
    ASSERT_NE(cad, std::string::npos) << bat;
    merida::test::writeFile(host("c/MERIDA/SAGT.BAT"), bat.replace(cad, 14, "MR40.EXE > C:\\MERIDA\\SAGT.TXT"));
    r = merida::test::run("merida", {"--dosbox", "C:\\MERIDA\\SAGT.BAT"}, env, host("c"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(read("c/MERIDA/SAGT.TXT"),
              "MR40 (Stellvertreter des CAD-Programms): Parameter aus C:\\MERIDA\\MR40.PAR\r\n"
              "Drucker an Vektor 79h: Musterseite mit 2408 x 3392 Punkten gedruckt.\r\n"
              "Plotter an Vektor 78h: Musterzeichnung geplottet, Dateiname an den Treiber "
              "C:\\MERIDA\\ZEICH\\MUSTER.DWG (die Endung gibt der Treiber).\r\n");
    EXPECT_EQ(seite().size(), 1u);
    EXPECT_TRUE(read("c/MERIDA/ZEICH/MUSTER.HP") == ausDos);
    std::filesystem::remove(host("c/MERIDA/ZEICH/MUSTER.HP"));

    r = merida("C:\\MERIDA\\MERIDA.BAT");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Drucker an Vektor 79h: Musterseite mit 2408 x 3392 Punkten gedruckt."), std::string::npos)
        << r.out;
    seiten = seite();
    ASSERT_EQ(seiten.size(), 1u);
    EXPECT_TRUE(seiten[0].dots() == musterPunkte(2408, 3392, 1000)) << "the Linux stand-in's page, dot for dot";
    EXPECT_TRUE(read("c/MERIDA/ZEICH/MUSTER.HP") == ausDos) << "the same drawing from DOS and from Linux";
    EXPECT_FALSE(gehakt(0x78) || gehakt(0x79));
}

// With a digitizer tablet: its program is a placeholder of the sample distribution,
// no program of either world. In DOSBox its line is left out with plain merida's
// message and counts as a line that could not run, and the rest of MERIDA.BAT prints
// and plots, as on this host.
TEST_F(Installation, MeridaBatWithATabletRunsInDosBox) {
    if (std::system("command -v dosbox >/dev/null") != 0) GTEST_SKIP() << "dosbox is not installed (scripts/deps)";
    installieren({"laser, HPGL file and a tablet", "PCL300.EXE", "LPT1 79", "HPGLFILE.EXE", "DATEI 78", false, false,
                  1, 2408, 3392, 1000, "c/MERIDA/ZEICH/MUSTER.HP", "TAB1212"});
    ASSERT_NE(read("c/MERIDA/MERIDA.BAT").find("TABMR40.exe"), std::string::npos);
    std::vector<std::string> env = pc.env();
    for (const std::string& e : {"MERIDA_DRIVE_C=" + host("c"), "HOME=" + host(""), std::string("SDL_VIDEODRIVER=dummy"),
                                 std::string("SDL_AUDIODRIVER=dummy")})
        env.push_back(e);
    const std::string gesagt = "merida: C:\\MERIDA\\MERIDA.BAT, Zeile 2: C:\\MERIDA\\TABMR40.EXE ist kein Programm "
                               "dieses Rechners.";
    for (bool dosbox : {true, false}) {
        SCOPED_TRACE(dosbox ? "merida --dosbox" : "merida");
        std::vector<std::string> args{"C:\\MERIDA\\MERIDA.BAT"};
        if (dosbox) args.insert(args.begin(), "--dosbox");
        RunResult r = merida::test::run("merida", args, env, host("c"));
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(gesagt), std::string::npos) << r.err;
        std::vector<druckbild::Page> seiten;
        std::string warum;
        EXPECT_TRUE(druckbild::readPages(merida::test::readFile(pc.lpt(1)), seiten, warum)) << warum;
        ASSERT_EQ(seiten.size(), 1u);
        EXPECT_TRUE(seiten[0].dots() == (dosbox ? dosMusterPunkte(2408, 3392) : musterPunkte(2408, 3392, 1000)));
        std::filesystem::remove(pc.lpt(1));
        EXPECT_GT(read("c/MERIDA/ZEICH/MUSTER.HP").size(), 500u);
        std::filesystem::remove(host("c/MERIDA/ZEICH/MUSTER.HP"));
        EXPECT_FALSE(gehakt(0x78) || gehakt(0x79)) << "ENTLADE ran after the tablet's line";
    }
}

// The road of a new user: scripts/run-setup (on the programs already built) writes the
// configuration of its PC and starts setup on it; the installation lands on its drive
// C:; when setup ends, run-setup prints the command that runs the installed MERIDA.BAT,
// and that command alone, in a shell without any other MERIDA_ variable, prints the
// page into the PC's LPT1.
TEST_F(Installation, RunSetupsConfigurationIsAllMeridaNeeds) {
    namespace fs = std::filesystem;
    // run-setup's tree: the scripts and data of the source, the programs of this build;
    // its PC (build/run-setup) is this case's folder, whose c/ the installation fills.
    const fs::path baum = host("baum");
    fs::create_directories(baum / "build");
    fs::create_directories(baum / "data");
    fs::create_directory_symlink(MERIDA_SOURCE_DIR "/scripts", baum / "scripts");
    for (const char* d : {"bin", "dist", "disketten"})
        fs::create_directory_symlink(fs::path(MERIDA_BUILD_DIR) / d, baum / "build" / d);
    for (const auto& e : fs::directory_iterator(MERIDA_SOURCE_DIR "/data"))
        fs::create_symlink(e.path(), baum / "data" / e.path().filename());
    fs::create_directory_symlink(host(""), baum / "build" / "run-setup");
    installieren({"laser and HPGL file", "PCL300.EXE", "LPT1 79", "HPGLFILE.EXE", "DATEI 78", false, false, 1, 2408,
                  3392, 1000, ""});

    // run-setup in a terminal; setup is left at once (End, Enter, J)
    const std::string sock = "merida-runsetup-" + std::to_string(getpid());
    const std::string sauber = "env -i PATH=/usr/local/bin:/usr/bin:/bin HOME='" + host("home") +
                               "' LANG=C.UTF-8 TERM=xterm-256color ";
    merida::test::writeFile(host("lauf.sh"), "cd '" + baum.string() + "' && " + sauber +
                                                 "scripts/run-setup --no-build; echo $? > '" + host("rc") +
                                                 "'; sleep 60\n");
    auto tmux = [&](const std::string& was) { return std::system(("tmux -L " + sock + " " + was).c_str()); };
    auto bild = [&] {
        tmux("capture-pane -p -J > '" + host("bild") + "'");
        return merida::test::readFile(host("bild"));
    };
    auto warten = [&](const std::function<bool()>& fertig) {
        for (int i = 0; i < 200 && !fertig(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fertig();
    };
    ASSERT_EQ(tmux("-f /dev/null new-session -d -x 80 -y 25 'sh " + host("lauf.sh") + "'"), 0);
    bool menue = warten([&] { return bild().find("Installationsprogramm MERIDA 4.0") != std::string::npos; });
    if (menue)
        for (const char* k : {"End", "Enter", "J"}) {
            tmux(std::string("send-keys ") + k);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    bool geendet = warten([&] { return exists("rc"); });
    std::string schluss = bild();
    tmux("kill-server");
    ASSERT_TRUE(menue) << schluss;
    ASSERT_TRUE(geendet) << schluss;
    EXPECT_EQ(merida::test::readFile(host("rc")), "0\n") << schluss;

    // the command it printed, in a shell of its own
    const std::string kopf = "Das installierte MERIDA.BAT läuft auf diesem PC mit:\n  ";
    std::size_t p = schluss.find(kopf);
    ASSERT_NE(p, std::string::npos) << schluss;
    std::string befehl = schluss.substr(p + kopf.size(), schluss.find('\n', p + kopf.size()) - p - kopf.size());
    EXPECT_EQ(befehl, "MERIDA_CONF=build/run-setup/pc.conf build/bin/merida 'C:\\MERIDA\\MERIDA.BAT'");
    RunResult r = merida::test::run("/bin/sh", {"-c", sauber + befehl}, {}, baum.string());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Drucker an Vektor 79h: Musterseite mit 2408 x 3392 Punkten gedruckt."), std::string::npos)
        << r.out;
    std::vector<druckbild::Page> seiten;
    std::string warum;
    ASSERT_TRUE(druckbild::readPages(merida::test::readFile(host("LPT1.PRN")), seiten, warum)) << warum;
    ASSERT_EQ(seiten.size(), 1u);
    EXPECT_TRUE(seiten[0].dots() == musterPunkte(2408, 3392, 1000)) << "the stand-in's page, dot for dot";
    EXPECT_FALSE(gehakt(0x78) || gehakt(0x79));
}

}  // namespace
}  // namespace merida::setup::test
