// setup in a real terminal: each case starts setup inside its own tmux server (own
// socket, own drives and MERIDA_PC in a temp dir), types keys as a user would and reads
// the terminal back. The terminal modes are compared before and after the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "setup/engine/batch.h"
#include "setup/engine/kopieren.h"
#include "setup/handlers/finst.h"
#include "setup/shell/start.h"
#include "setup/shell/tabellen.h"
#include "setup/messages/fehler.h"
#include "tests/setup/installation.h"
#include "tests/setup/texte.h"
#include "tests/setup/wahl.h"
#include "tests/support/support.h"
#include "tools/druckbild/page.h"
#include "tools/mr40/muster.h"

namespace fs = std::filesystem;

namespace {

using merida::test::readFile;
using merida::test::writeFile;
using merida::setup::test::tmuxInDerListe;

std::string ausfuehren(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

class Terminal : public ::testing::Test {
protected:
    fs::path dir, a, c;
    std::string sock;
    std::string umgebung;  // variables set for setup alone, e.g. "NO_COLOR=1"

    void SetUp() override { neuerFall(); }
    void TearDown() override { aufraeumen(); }

    // Each case, also the next one of a table, runs in a folder and a tmux server of its
    // own: those of the case before are gone.
    void neuerFall() {
        if (!dir.empty()) aufraeumen();
        static int n = 0;
        std::string id = std::to_string(getpid()) + "-" + std::to_string(++n);
        dir = fs::temp_directory_path() / ("merida-tmux-" + id);
        a = dir / "a";
        c = dir / "c";
        fs::create_directories(a);
        fs::create_directories(c);
        fs::create_directories(dir / "pc");
        fs::permissions(dir / "pc", fs::perms::owner_all, fs::perm_options::replace);
        fs::copy_file(MERIDA_SOURCE_DIR "/data/setup.vvd", a / "SETUP.VVD");
        fs::copy_file(MERIDA_SOURCE_DIR "/data/setup.cl", a / "setup.cl");
        sock = "merida-test-" + id;
    }
    void aufraeumen() {
        std::system(("tmux -L " + sock + " kill-server >/dev/null 2>&1").c_str());
        fs::remove_all(dir);
        dir.clear();
    }

    // Starts setup with these arguments (a shell word list) in a terminal of w x h,
    // in folder `wo` (drive A: by default). The script records the terminal modes
    // before and after, and the exit code.
    void starten(const std::string& args, int w = 100, int h = 30, const fs::path& wo = {}) {
        fs::path cwd = wo.empty() ? a : wo;
        std::ofstream s(dir / "run.sh");
        s << "cd '" << cwd.string() << "'\n"
          << "export LANG=C.UTF-8 MERIDA_PC='" << (dir / "pc").string() << "' MERIDA_DRIVE_A='" << a.string()
          << "' MERIDA_DRIVE_C='" << c.string() << "' MERIDA_CD_FILE='" << (dir / "cd").string() << "'\n"
          << "stty -g > '" << (dir / "stty.before").string() << "'\n"
          << umgebung << " '" << MERIDA_BIN_DIR << "/setup' " << args << "\n"
          << "echo $? > '" << (dir / "rc.tmp").string() << "'\n"
          << "stty -g > '" << (dir / "stty.after").string() << "'\n"
          << "mv '" << (dir / "rc.tmp").string() << "' '" << (dir / "rc").string() << "'\n"
          << "echo; echo ENDE; sleep 600\n";
        s.close();
        std::string cmd = "tmux -u -L " + sock + " -f /dev/null new-session -d -x " + std::to_string(w) + " -y " +
                          std::to_string(h) + " 'sh " + (dir / "run.sh").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string bild() { return ausfuehren("tmux -L " + sock + " capture-pane -p -J"); }
    std::vector<std::string> zeilen() {
        std::vector<std::string> v;
        std::stringstream s(bild());
        for (std::string z; std::getline(s, z);) v.push_back(z);
        return v;
    }
    // Waits until the terminal shows text (up to 10 s); false if it never does.
    bool warten(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            if (bild().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool wartenWeg(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            if (bild().find(text) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // One key at a time, so that Esc is never read as the start of a sequence.
    void tasten(const std::string& keys) {
        std::stringstream s(keys);
        for (std::string k; s >> k;) {
            std::system(("tmux -L " + sock + " send-keys " + k).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
        }
    }
    // Waits (up to 10 s) until setup has read everything typed into the pane's terminal.
    void eingabeGelesen() {
        std::string tty = ausfuehren("tmux -L " + sock + " display -p '#{pane_tty}'");
        while (!tty.empty() && tty.back() == '\n') tty.pop_back();
        int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << tty;
        int wartend = -1;
        for (int i = 0; i < 200; ++i) {
            if (::ioctl(fd, FIONREAD, &wartend) == 0 && wartend == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::close(fd);
        EXPECT_EQ(wartend, 0);
    }
    // Waits for the end of setup; its exit code, -1 on timeout.
    int ende() {
        for (int i = 0; i < 200; ++i) {
            if (fs::exists(dir / "rc")) return std::stoi(readFile(dir / "rc"));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    void terminalWieVorher() {
        EXPECT_FALSE(readFile(dir / "stty.before").empty());
        EXPECT_EQ(readFile(dir / "stty.after"), readFile(dir / "stty.before"));
        EXPECT_TRUE(warten("ENDE"));
        EXPECT_EQ(bild().find(merida::setup::kTitelzeile), std::string::npos);  // full screen gone
    }
    void menueErreicht() {
        ASSERT_TRUE(warten("Installationsprogramm MERIDA 4.0")) << bild();
        ASSERT_TRUE(warten("Konfiguration")) << bild();
    }
    // The installation of tests/setup/installation.h on C:\MERIDA\, written with
    // setup's own writers: its program files, MERIDA.BAT and MR40.PAR. The sample
    // distribution is A:\DIST\.
    void installationVorbereiten() {
        using namespace merida::setup;
        fs::create_directories(a / "DIST");
        for (const auto& e : fs::directory_iterator(MERIDA_SOURCE_DIR "/data/dist"))
            fs::copy_file(e.path(), a / "DIST" / e.path().filename());
        fs::create_directories(c / "MERIDA");
        for (const char* f : merida::setup::test::kInstallierteDateien) fs::copy_file(a / "DIST" / f, c / "MERIDA" / f);
        setenv("MERIDA_DRIVE_C", c.c_str(), 1);
        merida::setup::test::installierteKonfiguration();
        ASSERT_EQ(startBatchSchreiben().geschrieben, Geschrieben::Beide);
        unsetenv("MERIDA_DRIVE_C");
    }
    // The lines of C:\MERIDA\MR40.PAR (numbered from 1); 79 with CR LF or the test fails.
    std::vector<std::string> parZeilen() {
        std::string par = readFile(c / "MERIDA" / "MR40.PAR");
        std::vector<std::string> z{""};
        for (std::size_t p = 0, e; (e = par.find("\r\n", p)) != std::string::npos; p = e + 2) z.push_back(par.substr(p, e - p));
        EXPECT_EQ(z.size(), 80u);
        EXPECT_EQ(par.size() >= 2 ? par.substr(par.size() - 2) : par, "\r\n");
        z.resize(80);
        return z;
    }
    std::vector<std::string> temporaere() {
        std::vector<std::string> v;
        for (const auto& e : fs::recursive_directory_iterator(c))
            if (e.path().extension() == ".$$$") v.push_back(e.path().string());
        return v;
    }
    void beenden() {  // from the menu bar with nothing open
        tasten("End Enter");
        ASSERT_TRUE(warten("Programm beenden ?")) << bild();
        tasten("J");
    }
};

TEST_F(Terminal, UsageInEachSpelling) {
    for (const char* w : {"?", "-?", "/?"}) {
        neuerFall();
        starten(std::string("'") + w + "'");
        EXPECT_EQ(ende(), 0) << w;
        std::string b = bild();
        EXPECT_NE(b.find("Programmaufruf:"), std::string::npos) << b;
        EXPECT_NE(b.find("  ?            Hilfe für Parammeterübergabe"), std::string::npos) << b;
        EXPECT_NE(b.find("  -nLW:\\Pfad   LW/Pfad für MERIDA.BAT & MR40.PAR"), std::string::npos) << b;
        EXPECT_NE(b.find("  -pLW:\\Pfad   LW/Pfad für QUELL-Dateien"), std::string::npos) << b;
        terminalWieVorher();
    }
}

TEST_F(Terminal, RejectedPathsEndWithZero) {
    struct Fall { const char* args; const char* text; };
    const Fall faelle[] = {
        {"'-Nmerida'", "Das Laufwerk wurde nicht angegeben!"},
        {"'-nc:merida'", "Es muß der vollständige Pfad angegeben werden!"},
        {"'/Pmerida'", "Das Laufwerk wurde nicht angegeben!"},
    };
    for (const Fall& f : faelle) {
        neuerFall();
        starten(f.args);
        EXPECT_EQ(ende(), 0) << f.args;
        EXPECT_NE(bild().find(f.text), std::string::npos) << bild();
        terminalWieVorher();
    }
}

TEST_F(Terminal, LowerCaseNCreatesTheChainBeforeUsage) {
    starten("'-nc:\\merida\\par\\neu' '?'");
    EXPECT_EQ(ende(), 0);
    EXPECT_TRUE(fs::is_directory(c / "MERIDA" / "PAR" / "NEU"));
    EXPECT_NE(bild().find("Programmaufruf:"), std::string::npos);
}

// The painted start screen, options echoed before it, a walk through the menus, a form
// opened and left with Esc, act_ende with N and then J, and the terminal afterwards.
TEST_F(Terminal, StartScreenMenuWalkFormAndEnd) {
    starten("-t '-pa:' '-nc:\\merida' -99x");
    menueErreicht();
    std::vector<std::string> z = zeilen();
    ASSERT_EQ(z.size(), 30u);
    // 80 x 25 centred in 100 x 30: rows 2-26, columns 10-89
    EXPECT_EQ(z[2].find("Installation"), 13u) << z[2];  // bar item 1 at screen column 3
    EXPECT_NE(z[2].find("Installation   Konfiguration   Info   Ende"), std::string::npos) << z[2];
    EXPECT_NE(z[10].find("░░░░░░░░░░"), std::string::npos);
    EXPECT_EQ(z[25].find("               Installationsprogramm MERIDA 4.0"), 0u) << z[25];
    EXPECT_TRUE(fs::is_directory(c / "MERIDA"));

    tasten("Enter");  // Installation
    ASSERT_TRUE(warten("Erstinstallation")) << bild();
    EXPECT_TRUE(warten("Konfiguration laden"));
    tasten("Right");  // Konfiguration
    ASSERT_TRUE(warten("Zeichnungsgröße")) << bild();
    EXPECT_TRUE(warten("Speicherverwaltung"));
    EXPECT_TRUE(warten("Den Drucker, seinen Anschluss und Interrupt wählen")) << bild();  // the item's help
    tasten("Enter");  // "Drucker" needs an opened configuration: nothing happens
    EXPECT_EQ(bild().find(merida::setup::test::vvdLabel("Drucker", 3)), std::string::npos);
    tasten("b");  // Blattgröße opens the configuration first: the path question
    ASSERT_TRUE(warten("in dem MERIDA bereits installiert ist.")) << bild();
    EXPECT_TRUE(warten("F10/^S Speichern"));
    tasten("Escape");
    ASSERT_TRUE(wartenWeg("in dem MERIDA bereits installiert ist.")) << bild();
    EXPECT_EQ(bild().find(merida::setup::test::vvdLabel("Pagesize", 3)), std::string::npos);
    tasten("End Enter");  // Ebenen, a nested menu
    ASSERT_TRUE(warten("Farben und Linientypen")) << bild();
    tasten("Escape Escape Right Enter");  // Info
    ASSERT_TRUE(warten("Einstellungen")) << bild();
    tasten("e");
    ASSERT_TRUE(warten("F10  oder Strg-S")) << bild();
    EXPECT_TRUE(warten("Strg-Y            Feld leeren")) << bild();
    tasten("C-s");  // the Ctrl-S stand-in for F10
    ASSERT_TRUE(wartenWeg("F10  oder Strg-S")) << bild();

    tasten("Escape Right Enter");  // Ende
    ASSERT_TRUE(warten("Programm beenden ?")) << bild();
    EXPECT_TRUE(warten("Ja / Nein"));
    tasten("x F1 N");
    ASSERT_TRUE(wartenWeg("Programm beenden ?")) << bild();
    EXPECT_TRUE(warten("Installationsprogramm MERIDA 4.0"));
    tasten("Enter");
    ASSERT_TRUE(warten("Programm beenden ?"));
    tasten("J");
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
    std::string b = bild();
    EXPECT_NE(b.find("-TV:TRUE"), std::string::npos) << b;
    EXPECT_NE(b.find("\nA:\\\n"), std::string::npos) << b;
    EXPECT_NE(b.find("C:\\MERIDA\\"), std::string::npos) << b;
    EXPECT_EQ(b.find("MUSTER"), std::string::npos);  // nothing was installed
    // the end leaves the user in the parameter directory
    EXPECT_EQ(readFile(dir / "cd"), (c / "MERIDA").string() + "\n");
}

// The configuration road on a prepared installation, each step checked in the files on
// disk: Konfiguration laden, Drucker (another printer and its port picked with F2, F10
// copies its driver and rewrites both files), Grafik (Hercules: its two files, the
// aspect 7500), Aspekt (4999 refused, 9000 saved), Ebenenfarbe (a colour picked with F2).
TEST_F(Terminal, ConfigurationRoadOnAnInstallation) {
    installationVorbereiten();
    const std::string batVorher = readFile(c / "MERIDA" / "MERIDA.BAT");
    starten("'-pA:\\DIST\\'", 80, 25);
    menueErreicht();
    tasten("Enter k");  // Installation, Konfiguration laden
    ASSERT_TRUE(warten("in dem MERIDA bereits installiert ist.")) << bild();
    EXPECT_TRUE(warten("Pfad:c:\\MERIDA\\"));
    tasten("F10");
    ASSERT_TRUE(warten("Die Konfiguration von MERIDA 4.0 ist geladen.")) << bild();
    tasten("F10 Right d");  // back in the box, over to Konfiguration, Drucker
    ASSERT_TRUE(warten("Mit F10 wird der Treiber kopiert")) << bild();
    EXPECT_TRUE(warten("Parameter: LPT1 79"));
    tasten("F2 " + tmuxInDerListe("*DRUCKER", "HP-Laserjet/Deskjet 150 Dpi") + " F10");  // then its port
    ASSERT_TRUE(warten("LPT3 79")) << bild();
    tasten(tmuxInDerListe("*DRUCKERPORT", "LPT2 79"));
    ASSERT_TRUE(warten("C:\\MERIDA\\PCL150.EXE kopiert!")) << bild();
    tasten("Enter");
    ASSERT_TRUE(wartenWeg("Mit F10 wird der Treiber kopiert")) << bild();
    EXPECT_EQ(readFile(c / "MERIDA" / "PCL150.EXE"), readFile(a / "DIST" / "PCL150.EXE"));
    std::string bat = readFile(c / "MERIDA" / "MERIDA.BAT");
    EXPECT_NE(bat, batVorher);
    EXPECT_NE(bat.find("\r\nC:\\MERIDA\\PCL150.EXE LPT2 79\r\n"), std::string::npos) << bat;
    std::vector<std::string> z = parZeilen();
    EXPECT_EQ(z[74], "HP-Laserjet/Deskjet 150 Dpi");
    EXPECT_EQ(z[75], "LPT2 79");

    tasten("g F2 Up Up Up Enter F10");  // Grafikkarte: Hercules
    ASSERT_TRUE(warten("C:\\MERIDA\\14x9.FON kopiert!")) << bild();
    EXPECT_NE(bild().find("C:\\MERIDA\\HERC.BGI kopiert!"), std::string::npos) << bild();
    tasten("Enter");
    ASSERT_TRUE(wartenWeg("Mit F10 wird der Grafiktreiber kopiert")) << bild();
    EXPECT_TRUE(fs::exists(c / "MERIDA" / "HERC.BGI"));
    EXPECT_TRUE(fs::exists(c / "MERIDA" / "14x9.FON"));
    z = parZeilen();
    EXPECT_EQ(z[6], "HERC");
    EXPECT_EQ(z[24], "7500");
    EXPECT_EQ(z[78], "Hercules 720x348  monochrom");

    tasten("a");  // Aspektverhältnis: the configuration is open, no question
    ASSERT_TRUE(warten("Aspektwert:       7500")) << bild();
    tasten("End BSpace BSpace BSpace BSpace 4 9 9 9 F10");
    ASSERT_TRUE(warten("Der Wert muß im Bereich von 5000 bis 15000 sein!")) << bild();
    tasten("Enter");
    ASSERT_TRUE(warten("Aspektwert:       7500")) << bild();  // open again with the saved value
    EXPECT_EQ(parZeilen()[24], "7500");
    tasten("End BSpace BSpace BSpace BSpace 9 0 0 0 F10");
    ASSERT_TRUE(wartenWeg("Bereich 5000 bis 15000")) << bild();
    EXPECT_EQ(parZeilen()[24], "9000");

    tasten("n f");  // Ebenen, Farben und Linientypen
    ASSERT_TRUE(warten("Verlassen und Speichern mit F10, Auswahlliste mit F2")) << bild();
    tasten("F2 Up Enter F10");  // layer 1 from "15 weiß" to "14 gelb"
    ASSERT_TRUE(wartenWeg("Ebene   Farbe")) << bild();
    z = parZeilen();
    EXPECT_EQ(z[28], "14 gelb");
    EXPECT_EQ(z[29], "14 gelb");  // layer 2 as it was
    EXPECT_EQ(z[24], "9000");
    EXPECT_EQ(z[6], "HERC");
    EXPECT_EQ(z[75], "LPT2 79");
    EXPECT_EQ(temporaere(), std::vector<std::string>{});

    tasten("Escape Escape Escape");  // the boxes, then the bar
    ASSERT_TRUE(warten("Wollen Sie die Eingabe verlassen [j/n] ?")) << bild();
    tasten("j");
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
    EXPECT_EQ(readFile(dir / "cd"), (c / "MERIDA").string() + "\n");
}

// The form keys as a user meets them, on an installation with its configuration loaded:
// Enter saves a form of one field (Zeichnungsgröße, which says its unit, Blattgröße,
// Linientypen); a colour typed as its number is saved as its entry's text; F1 helps on
// every layer; Esc asks before it drops an edit, also after a refused value and in a
// driver's argument list (which has its title); the first installation left with Esc
// changes nothing that the next save writes.
TEST_F(Terminal, FormKeysThroughTheMenus) {
    installationVorbereiten();
    starten("'-pA:\\DIST\\'", 80, 25);
    menueErreicht();
    tasten("Enter k");  // Installation, Konfiguration laden
    ASSERT_TRUE(warten("in dem MERIDA bereits installiert ist.")) << bild();
    tasten("Enter");  // a path form: Enter answers it
    ASSERT_TRUE(warten("Die Konfiguration von MERIDA 4.0 ist geladen.")) << bild();
    tasten("F10 Right z");
    ASSERT_TRUE(warten("Zeichnungsgröße:  1500  mm")) << bild();
    EXPECT_TRUE(warten("Bereich 100 bis 10000 mm"));
    tasten("F1");
    ASSERT_TRUE(warten("Größe der Zeichnung in mm:")) << bild();
    tasten("Space 2 0 0 0 Enter");
    ASSERT_TRUE(warten(" MR40.PAR gespeichert.")) << bild();
    EXPECT_EQ(bild().find("Bereich 100 bis 10000"), std::string::npos) << bild();
    tasten("b 3 0 0 Enter");  // Blattgröße
    ASSERT_TRUE(wartenWeg("Bereich 50 bis 1000")) << bild();
    std::vector<std::string> z = parZeilen();
    EXPECT_EQ(z[22], "2000");
    EXPECT_EQ(z[23], "300");

    tasten("n l");  // Ebenen, Linientypen ein/aus
    ASSERT_TRUE(warten("Linientypen der Ebenen benutzen:  j")) << bild();
    tasten("n Enter");
    ASSERT_TRUE(wartenWeg("Linientypen der Ebenen benutzen")) << bild();
    EXPECT_EQ(parZeilen()[25], "0");

    tasten("f");  // Farben und Linientypen: layer 1 typed as its number
    ASSERT_TRUE(warten("Verlassen und Speichern mit F10, Auswahlliste mit F2")) << bild();
    tasten("4 F10");
    ASSERT_TRUE(wartenWeg("Ebene   Farbe")) << bild();
    EXPECT_EQ(parZeilen()[28], " 4 rot");
    const std::string parVorher = readFile(c / "MERIDA" / "MR40.PAR");
    const std::string batVorher = readFile(c / "MERIDA" / "MERIDA.BAT");
    tasten("f Tab Tab F1");  // the colour of layer 2 has its help
    ASSERT_TRUE(warten("Farbe der Ebene 2: Nummer 1 bis 15 und Name.")) << bild();
    EXPECT_EQ(bild().find("Keine Hilfe vorhanden."), std::string::npos);
    tasten("Space Tab F1");
    ASSERT_TRUE(warten("Linientyp der Ebene 2: 1 bis 8.")) << bild();
    tasten("Space 9 F10");  // a line type the list does not offer, refused
    ASSERT_TRUE(warten("Ebene 2: Linientyp \"9\" gibt es nicht.")) << bild();
    tasten("Enter Escape");
    ASSERT_TRUE(warten("Wollen Sie die Eingabe abbrechen [j/n] ?")) << bild();
    tasten("j");
    ASSERT_TRUE(wartenWeg("Ebene   Farbe")) << bild();

    tasten("Escape v C-y F10");  // Verzeichnisse: an empty directory, refused
    ASSERT_TRUE(warten("Bitte geben Sie ein Verzeichnis an!")) << bild();
    tasten("Enter Escape");
    ASSERT_TRUE(warten("Wollen Sie die Eingabe abbrechen [j/n] ?")) << bild();
    tasten("j");
    ASSERT_TRUE(wartenWeg("Fehlende Verzeichnisse werden beim Speichern angelegt.")) << bild();

    tasten("d 2 4 Tab");  // Drucker: a 24-pin printer typed, its argument list opens
    ASSERT_TRUE(warten(" Parameter ")) << bild();
    EXPECT_TRUE(warten("LPT3 79")) << bild();
    tasten("Escape");
    ASSERT_TRUE(warten("Wollen Sie die Eingabe abbrechen [j/n] ?")) << bild();
    tasten("n");  // back in the field
    ASSERT_TRUE(wartenWeg("Wollen Sie die Eingabe abbrechen")) << bild();
    EXPECT_TRUE(warten("Mit F10 wird der Treiber kopiert")) << bild();
    tasten("Escape");
    ASSERT_TRUE(warten("Wollen Sie die Eingabe abbrechen [j/n] ?")) << bild();
    tasten("j");
    ASSERT_TRUE(wartenWeg("Mit F10 wird der Treiber kopiert")) << bild();
    EXPECT_EQ(readFile(c / "MERIDA" / "MR40.PAR"), parVorher);
    EXPECT_EQ(readFile(c / "MERIDA" / "MERIDA.BAT"), batVorher);

    tasten("Left e");  // Erstinstallation: Enter at its path question, Esc on the form
    ASSERT_TRUE(warten("in dem Sie MERIDA installieren wollen.")) << bild();
    tasten("Enter");
    ASSERT_TRUE(warten("Mit F10 beginnt die Installation")) << bild();
    tasten("Escape");
    ASSERT_TRUE(wartenWeg("Mit F10 beginnt die Installation")) << bild();
    tasten("Right v F10");  // the next save of a form that does not read MR40.PAR
    ASSERT_TRUE(warten(" MR40.PAR und MERIDA.BAT gespeichert.")) << bild();
    z = parZeilen();
    EXPECT_EQ(z[1], "C:\\MERIDA\\");
    EXPECT_EQ(z[22], "2000");
    EXPECT_EQ(z[23], "300");
    EXPECT_EQ(z[24], "10000");
    EXPECT_EQ(z[28], " 4 rot");
    tasten("Escape");
    beenden();
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
}

// The same road under the DOS layer's fault seam: MR40.PAR fails at its 40th line
// while Linientypen saves; the critical-error dialogue is answered "A". MERIDA.BAT is
// new, MR40.PAR as before, the user is told, and no temporary file is left.
TEST_F(Terminal, ConfigurationSaveUnderTheFaultSeam) {
    installationVorbereiten();
    const std::string parVorher = readFile(c / "MERIDA" / "MR40.PAR");
    auto inode = [](const fs::path& p) {
        struct stat st{};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t batVorher = inode(c / "MERIDA" / "MERIDA.BAT");
    umgebung = "MERIDA_DOS_FAULTS='write:40:EIO:MR40.$$$'";
    starten("'-pA:\\DIST\\'", 80, 25);
    menueErreicht();
    tasten("k n l");  // Konfiguration, Ebenen, Linientypen: asks for the directory
    ASSERT_TRUE(warten("in dem MERIDA bereits installiert ist.")) << bild();
    tasten("F10");
    ASSERT_TRUE(warten("Linientypen der Ebenen benutzen:  j")) << bild();
    tasten("n F10");
    ASSERT_TRUE(warten("Wiederholen oder Abbrechen? (W/A)")) << bild();  // the write fault
    EXPECT_TRUE(warten("Schreib Fehler"));
    tasten("a");
    ASSERT_TRUE(warten("Fehlernummer -1 nicht gefunden")) << bild();  // the parameter file's box
    tasten("Enter");
    ASSERT_TRUE(warten("MERIDA.BAT ist neu geschrieben, MR40.PAR nicht:")) << bild();
    EXPECT_TRUE(warten("die beiden Dateien passen nicht zusammen."));
    tasten("Enter");
    ASSERT_TRUE(wartenWeg("Linientypen der Ebenen benutzen")) << bild();
    EXPECT_EQ(readFile(c / "MERIDA" / "MR40.PAR"), parVorher);
    EXPECT_NE(inode(c / "MERIDA" / "MERIDA.BAT"), batVorher);  // replaced
    EXPECT_EQ(temporaere(), std::vector<std::string>{});
    tasten("Escape Escape Escape j");
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
}

// Typed UTF-8 becomes one CP437 character per letter in a text field and is shown
// back as it was typed; Esc on the changed form asks before it aborts.
TEST_F(Terminal, TypedUmlautsInAField) {
    starten("", 80, 25);
    menueErreicht();
    tasten("Enter Enter");  // Installation, Erstinstallation: first the path form
    ASSERT_TRUE(warten("in dem Sie MERIDA installieren wollen.")) << bild();
    tasten("C-s");
    ASSERT_TRUE(warten("Mit F10 beginnt die Installation")) << bild();
    tasten("Tab");  // Eingabehilfe, a text field from column 27 of the form at column 0
    std::system(("tmux -L " + sock + " send-keys -l 'Größe ß ä'").c_str());
    ASSERT_TRUE(warten("Eingabehilfe:            Größe ß ä")) << bild();
    tasten("BSpace BSpace");  // one character each
    ASSERT_TRUE(warten("Eingabehilfe:            Größe ß ")) << bild();
    EXPECT_EQ(bild().find("Größe ß ä"), std::string::npos);
    tasten("Escape");
    ASSERT_TRUE(warten("Wollen Sie die Eingabe abbrechen [j/n] ?")) << bild();
    tasten("j");
    ASSERT_TRUE(wartenWeg("Mit F10 beginnt die Installation")) << bild();
    tasten("Escape");
    beenden();
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
}

TEST_F(Terminal, FiftyAndFortyThreeRows) {
    struct Fall { const char* arg; int rows; };
    for (Fall f : {Fall{"-50", 50}, Fall{"/43", 43}, Fall{"-43abc", 43}}) {
        neuerFall();
        starten(f.arg, 80, f.rows + 2);
        menueErreicht();
        std::vector<std::string> z = zeilen();
        // centred with one row above: the title is on screen row rows-2, pane row rows-1
        ASSERT_GT(z.size(), static_cast<std::size_t>(f.rows - 1));
        EXPECT_EQ(z[static_cast<std::size_t>(f.rows - 1)].find("     Installationsprogramm MERIDA 4.0"), 0u) << f.arg;
        EXPECT_NE(z[1].find("Installation"), std::string::npos) << f.arg;
        beenden();
        EXPECT_EQ(ende(), 0);
    }
}

// The two ends with exit code 1: no setup.vvd, and one whose menu cannot be loaded.
TEST_F(Terminal, MissingOrBrokenLibraryEndsWithOne) {
    struct Fall { const char* inhalt; const char* zeile1; const char* zeile2; const char* konsole; };
    const Fall faelle[] = {
        {nullptr, "SETUP.VVD kann nicht gefunden werden.", nullptr, "Starten Sie das Programm vom aktuellen Laufwerk."},
        {"menu mainmenu bar\n  item \"~Ende\" action act_ende\n", "Zu wenig Speicher zum laden", "der Menüstruktur.",
         "Schade, war wohl nichts."},
    };
    for (const Fall& f : faelle) {
        neuerFall();
        fs::remove(a / "SETUP.VVD");
        if (f.inhalt) std::ofstream(a / "SETUP.VVD") << f.inhalt;
        starten("");
        ASSERT_TRUE(warten(f.zeile1)) << bild();
        if (f.zeile2) {
            EXPECT_TRUE(warten(f.zeile2)) << bild();
        }
        EXPECT_TRUE(warten("Weiter mit beliebiger Taste ..."));
        tasten("Space");
        EXPECT_EQ(ende(), 1) << f.zeile1;
        terminalWieVorher();
        EXPECT_NE(bild().find(f.konsole), std::string::npos) << bild();
    }
}

// Hostile files where setup reads its library and its choice lists: what is not a
// regular file is missing (and never waited for), a library beyond the bound or with a
// number out of range, an empty menu or a window larger than the screen cannot be
// loaded; a choice-list file that is not a regular file leaves the lists empty.
TEST_F(Terminal, HostileLibraryAndChoiceListFiles) {
    const std::string fehlt = "SETUP.VVD kann nicht gefunden werden.", laden = "Zu wenig Speicher zum laden";
    auto bibliothek = [](const std::string& window) {
        return "menu mainmenu bar\n  item \"~Form\" form f\nend\nform f\n  " + window + "\nend\n";
    };
    struct Fall { const char* name; std::function<void(const fs::path&)> anlegen; std::string text; int rc; };
    const Fall faelle[] = {
        {"library is a folder", [](const fs::path& a) { fs::create_directory(a / "SETUP.VVD"); }, fehlt, 1},
        {"library is a FIFO", [](const fs::path& a) { ::mkfifo((a / "SETUP.VVD").c_str(), 0600); }, fehlt, 1},
        {"library is /dev/zero", [](const fs::path& a) { fs::create_symlink("/dev/zero", a / "SETUP.VVD"); }, fehlt, 1},
        {"library beyond 1 MiB",
         [](const fs::path& a) { std::ofstream(a / "SETUP.VVD") << std::string(1 << 20, '#') << "\n"; }, laden, 1},
        {"ten-digit number",
         [&](const fs::path& a) { std::ofstream(a / "SETUP.VVD") << bibliothek("window 0 0 5 99999999999 28"); },
         laden, 1},
        {"window beyond the screen",
         [&](const fs::path& a) { std::ofstream(a / "SETUP.VVD") << bibliothek("window 0 0 50000 50000 28"); },
         laden, 1},
        {"empty menu",
         [](const fs::path& a) {
             std::ofstream(a / "SETUP.VVD") << "menu mainmenu bar\n  item \"~Leer\" submenu leer\nend\nmenu leer\nend\n";
         },
         laden, 1},
        {"choice lists are a FIFO",
         [](const fs::path& a) {
             fs::remove(a / "setup.cl");
             ::mkfifo((a / "setup.cl").c_str(), 0600);
         },
         "Konfiguration", 0},
        {"choice lists are a folder",
         [](const fs::path& a) {
             fs::remove(a / "setup.cl");
             fs::create_directory(a / "setup.cl");
         },
         "Konfiguration", 0},
    };
    for (const Fall& f : faelle) {
        neuerFall();
        SCOPED_TRACE(f.name);
        if (f.rc) fs::remove(a / "SETUP.VVD");
        f.anlegen(a);
        starten("");
        ASSERT_TRUE(warten(f.text)) << bild();
        if (f.rc) {
            EXPECT_TRUE(warten("Weiter mit beliebiger Taste ..."));
            tasten("Space");
        } else {
            menueErreicht();
            beenden();
        }
        EXPECT_EQ(ende(), f.rc);
        terminalWieVorher();
    }
}

// Terminals that cannot show the screen: one without cursor addressing is refused as no
// terminal is; in a tiny one the too-small message is wrapped so the size stays readable.
TEST_F(Terminal, DumbAndTinyTerminals) {
    umgebung = "TERM=dumb";
    starten("");
    EXPECT_EQ(ende(), 1) << bild();
    EXPECT_NE(bild().find("Die Bildschirmmasken brauchen ein Terminal."), std::string::npos) << bild();
    neuerFall();
    umgebung = "";
    starten("", 20, 5);
    ASSERT_TRUE(warten("80 x 25")) << bild();
    std::string b = bild();
    for (const char* teil : {"Das Terminal ist zu", "klein: 80 x 25", "Zeichen werden", "gebraucht."})
        EXPECT_NE(b.find(teil), std::string::npos) << teil << "\n" << b;
    std::system(("tmux -L " + sock + " resize-window -x 80 -y 25").c_str());
    menueErreicht();
    beenden();
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
}

// Every way out gives the terminal back: signals from outside (a crash signal among
// them) and Ctrl-C typed while the screen runs.
TEST_F(Terminal, SignalsAndCtrlCRestoreTheTerminal) {
    struct Fall { const char* signal; int rc; };
    // XFSZ (a file-size limit reached) is ignored: setup goes on and ends normally.
    for (Fall f : {Fall{"TERM", 143}, Fall{"HUP", 129}, Fall{"SEGV", 139}, Fall{"XCPU", 152}, Fall{"USR1", 138},
                   Fall{"XFSZ", 0}, Fall{"", 130}}) {
        neuerFall();
        starten("");
        menueErreicht();
        if (*f.signal) {  // setup is the only child of the pane's shell
            std::system(("kill -" + std::string(f.signal) + " $(pgrep -P $(tmux -L " + sock +
                         " list-panes -F '#{pane_pid}'))").c_str());
        } else {
            tasten("Enter C-c");
        }
        if (f.rc == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_FALSE(fs::exists(dir / "rc")) << f.signal;
            menueErreicht();
            beenden();
        }
        EXPECT_EQ(ende(), f.rc) << f.signal;
        terminalWieVorher();
    }
}

// A signal that ends setup in the middle of a copy or a save removes the temporary
// file, as it gives the terminal back. The fault seam holds each one at the
// critical-error prompt, with its temporary file half written, while the signal comes.
// (A copy's half-written file has no name in the directory where the file system makes
// files without one.)
TEST_F(Terminal, ASignalInTheMiddleOfACopyOrASaveLeavesNoTemporaryFile) {
    struct Schritt { const char* tasten; const char* warten; };
    // Konfiguration laden, Drucker: its driver is copied.
    const std::vector<Schritt> drucker = {{"Enter k", "in dem MERIDA bereits installiert ist."},
                                          {"F10", "Die Konfiguration von MERIDA 4.0 ist geladen."},
                                          {"F10 Right d", "Mit F10 wird der Treiber kopiert"},
                                          {"F2 Down Enter F10", "LPT3 79"}, {"Down Enter", nullptr}};
    // Linientypen: MERIDA.BAT, then MR40.PAR.
    const std::vector<Schritt> linientypen = {{"k n l", "in dem MERIDA bereits installiert ist."},
                                              {"F10", "Linientypen der Ebenen benutzen:  j"}, {"n F10", nullptr}};
    struct Fall {
        const char* temp;
        bool benannt;        // the half-written file stands under the temporary name
        const char* fehler;  // MERIDA_DOS_FAULTS
        const std::vector<Schritt>& weg;
        const char* signal;
        int rc;
    };
    for (const Fall& f : {Fall{"00000000.$$$", false, "write:1:EIO:00000000", drucker, "TERM", 143},
                          Fall{"MERIDA.$$$", true, "write:1:EIO:MERIDA.$$$", linientypen, "HUP", 129},
                          Fall{"MR40.$$$", true, "write:40:EIO:MR40.$$$", linientypen, "TERM", 143}}) {
        SCOPED_TRACE(f.temp);
        neuerFall();
        installationVorbereiten();
        umgebung = "MERIDA_DOS_FAULTS='" + std::string(f.fehler) + "'";
        starten("'-pA:\\DIST\\'", 80, 25);
        menueErreicht();
        for (const Schritt& s : f.weg) {
            tasten(s.tasten);
            if (s.warten) {
                ASSERT_TRUE(warten(s.warten)) << bild();
            }
        }
        ASSERT_TRUE(warten("Wiederholen oder Abbrechen? (W/A)")) << bild();
        EXPECT_EQ(fs::exists(c / "MERIDA" / f.temp), f.benannt);
        std::system(("kill -" + std::string(f.signal) + " $(pgrep -P $(tmux -L " + sock +
                     " list-panes -F '#{pane_pid}'))").c_str());
        EXPECT_EQ(ende(), f.rc);
        terminalWieVorher();
        EXPECT_EQ(temporaere(), std::vector<std::string>{});
    }
}

// The colour parameters (30-37, 40-47, 90-97, 100-107, 38 and 48) of the SGR
// sequences in a capture; 39 and 49 (the terminal's own colours) do not count.
int farbAngaben(const std::string& s) {
    int n = 0;
    for (std::size_t i = s.find("\x1b["); i != std::string::npos; i = s.find("\x1b[", i + 1)) {
        std::size_t e = s.find_first_not_of("0123456789;", i + 2);
        if (e == std::string::npos || s[e] != 'm') continue;
        std::stringstream teile(s.substr(i + 2, e - i - 2));
        for (std::string t; std::getline(teile, t, ';');) {
            int v = t.empty() ? 0 : std::stoi(t);
            n += (v >= 30 && v <= 38) || (v >= 40 && v <= 48) || (v >= 90 && v <= 97) || (v >= 100 && v <= 107);
        }
    }
    return n;
}

// Colours from the colour table, also on a terminal of 8 colours; the monochrome table
// with NO_COLOR set or on a terminal without colours: reverse video for the background,
// no colour at all. The cells go out as UTF-8 whatever the locale says.
TEST_F(Terminal, ColoursMonochromeAndUtf8) {
    struct Fall {
        const char* umgebung;
        const char* hintergrund;  // how row 1 begins, null: monochrome
        const char* status;       // how the status line begins, null: not looked at
    };
    const Fall faelle[] = {
        // background blue on light grey (71h), status line white on blue (1Fh)
        {"", "\x1b[34m\x1b[47m░░", "\x1b[97m\x1b[44m"},
        {"TERM=xterm", "\x1b[34m\x1b[47m░░", nullptr},  // 8 colours, 64 colour pairs
        {"LANG=C LC_ALL=C", "\x1b[34m\x1b[47m░░", "\x1b[97m\x1b[44m"},
        {"NO_COLOR=1", nullptr, nullptr},
        {"TERM=xterm-mono", nullptr, nullptr},
    };
    for (const Fall& f : faelle) {
        neuerFall();
        umgebung = f.umgebung;
        starten("", 80, 25);
        menueErreicht();
        std::vector<std::string> z;
        std::stringstream s(ausfuehren("tmux -L " + sock + " capture-pane -p -e"));
        for (std::string zeile; std::getline(s, zeile);) z.push_back(zeile);
        ASSERT_EQ(z.size(), 25u) << f.umgebung;
        std::string alles;
        for (const std::string& zeile : z) alles += zeile + "\n";
        EXPECT_NE(z[1].find("░░░░░░░░"), std::string::npos) << f.umgebung << " " << z[1];
        if (f.hintergrund) {
            EXPECT_EQ(z[1].rfind(f.hintergrund, 0), 0u) << f.umgebung << " " << z[1];
            if (f.status) {
                EXPECT_EQ(z[24].rfind(f.status, 0), 0u) << f.umgebung << " " << z[24];
            }
        } else {
            EXPECT_EQ(farbAngaben(alles), 0) << f.umgebung << "\n" << alles;
            EXPECT_EQ(z[0].rfind("\x1b[7m", 0), 0u) << f.umgebung << " " << z[0];  // the bar (30h) reversed
        }
        tasten("e");  // xterm-mono knows no End key: the hot key of "Ende"
        ASSERT_TRUE(warten("Programm beenden ?")) << bild();
        tasten("J");
        EXPECT_EQ(ende(), 0) << f.umgebung;
        terminalWieVorher();
    }
}

// A terminal too small for the screen gets a message and typing there does nothing;
// made large enough, it shows the screen and takes keys again.
TEST_F(Terminal, TooSmallTerminalGetsAMessageUntilItIsResized) {
    starten("", 60, 20);
    ASSERT_TRUE(warten("Das Terminal ist zu klein: 80 x 25 Zeichen werden gebraucht.")) << bild();
    tasten("End Enter J");  // would end setup if it were taken
    eingabeGelesen();
    std::system(("tmux -L " + sock + " resize-window -x 90 -y 27").c_str());
    menueErreicht();
    EXPECT_EQ(bild().find(merida::setup::kBeendenFrage), std::string::npos) << bild();
    EXPECT_FALSE(fs::exists(dir / "rc"));
    std::vector<std::string> z = zeilen();
    ASSERT_EQ(z.size(), 27u);
    EXPECT_EQ(z[1].find("Installation"), 8u) << z[1];  // centred: one row and five columns in
    beenden();
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
}

// One row or one column short is too small as well: the message, not a screen cut at
// its edge; made 80 x 25, the screen shows.
TEST_F(Terminal, OneRowOrOneColumnShortIsTooSmall) {
    struct Fall { int w, h; };
    for (Fall f : {Fall{80, 24}, Fall{79, 25}}) {
        SCOPED_TRACE(std::to_string(f.w) + " x " + std::to_string(f.h));
        neuerFall();
        starten("", f.w, f.h);
        ASSERT_TRUE(warten("Das Terminal ist zu klein: 80 x 25 Zeichen werden gebraucht.")) << bild();
        EXPECT_EQ(bild().find("Installation"), std::string::npos) << bild();
        std::system(("tmux -L " + sock + " resize-window -x 80 -y 25").c_str());
        menueErreicht();
        beenden();
        EXPECT_EQ(ende(), 0);
    }
}

// setup -50 in a terminal of 25 rows: the message says how to end, and Esc ends it
// with exit code 1 and the reason, the terminal as it was.
TEST_F(Terminal, EscEndsATerminalTooSmallForFiftyRows) {
    starten("-50", 80, 25);
    ASSERT_TRUE(warten("Das Terminal ist zu klein: 80 x 50 Zeichen werden gebraucht.")) << bild();
    EXPECT_TRUE(warten("Ende mit Esc oder Strg-C.")) << bild();
    tasten("Escape");
    EXPECT_EQ(ende(), 1) << bild();
    terminalWieVorher();
    EXPECT_NE(bild().find("Das Terminal ist zu klein: 80 x 50 Zeichen werden gebraucht.\n"), std::string::npos) << bild();
}

// Types text into the field that has the cursor, as it stands (no key names).
void schreiben(const std::string& sock, const std::string& text) {
    std::system(("tmux -L " + sock + " send-keys -l '" + text + "'").c_str());
}

// One step of a road through the menus: keys (tmux names), then text typed as it
// stands, then what the screen shows afterwards.
struct Weg {
    const char* tasten;
    const char* text;
    const char* warten;
};

// Every path form refuses a directory it cannot use with a box and asks again (the
// form Verzeichnisse stays open): one without its drive, as -n refuses it, which is
// made nowhere; one that cannot be made, with the DOS error and the host folder, in the
// same words in the path question and in Verzeichnisse; one on a letter that is no
// drive, with how a drive gets its folder.
TEST_F(Terminal, PathFormsRefuseWhatTheyCannotUseAndAskAgain) {
    const Weg erst = {"Enter Enter", nullptr, "in dem Sie MERIDA installieren wollen."};
    const Weg laden = {"Enter k", nullptr, "in dem MERIDA bereits installiert ist."};
    const std::vector<Weg> verzeichnisse = {laden, {"F10", nullptr, "Die Konfiguration von MERIDA 4.0 ist geladen."},
                                            {"F10 Right v", nullptr, "Fehlende Verzeichnisse werden beim Speichern"}};
    const std::vector<std::string> ohneLaufwerk = {"Das Laufwerk wurde nicht angegeben!"};
    const std::vector<std::string> proc = {"Das Verzeichnis kann nicht angelegt werden:", "z:\\proc\\MERIDA\\",
                                           "Datei nicht gefunden (/proc/MERIDA)"};
    struct Fall {
        const char* name;
        std::vector<Weg> weg;  // to the form, its path field emptied and typed into with Enter (F10 in Verzeichnisse)
        const char* pfad;
        std::vector<std::string> box;
        const char* wieder;  // what the form shows when it asks again
    };
    const Fall faelle[] = {
        {"Erstinstallation, no drive", {erst}, "MERIDA2", ohneLaufwerk, "in dem Sie MERIDA installieren wollen."},
        {"Erstinstallation, a directory that cannot be made", {erst}, "z:\\proc\\MERIDA", proc,
         "in dem Sie MERIDA installieren wollen."},
        {"Erstinstallation, a letter that is no drive", {erst}, "e:\\MERIDA",
         {"Laufwerk e: ist ungültig!", "Einen Ordner gibt ihm DRIVE_E=Ordner in pc.conf",
          "oder die Variable MERIDA_DRIVE_E=Ordner."},
         "in dem Sie MERIDA installieren wollen."},
        {"Konfiguration laden, no drive", {laden}, "MERIDA2", ohneLaufwerk, "in dem MERIDA bereits installiert ist."},
        {"Verzeichnisse, no drive", verzeichnisse, "MERIDA\\PLAENE", ohneLaufwerk, "Fehlende Verzeichnisse"},
        {"Verzeichnisse, a directory that cannot be made", verzeichnisse, "z:\\proc\\MERIDA", proc,
         "Fehlende Verzeichnisse"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        installationVorbereiten();
        const std::string parVorher = readFile(c / "MERIDA" / "MR40.PAR");
        starten("", 80, 25);
        menueErreicht();
        for (const Weg& w : f.weg) {
            tasten(w.tasten);
            ASSERT_TRUE(warten(w.warten)) << bild();
        }
        tasten("C-y");
        schreiben(sock, f.pfad);
        tasten(f.weg.size() > 1 ? "F10" : "Enter");
        for (const std::string& zeile : f.box) EXPECT_TRUE(warten(zeile)) << zeile << "\n" << bild();
        ASSERT_TRUE(warten("Warnung")) << bild();
        tasten("Space");
        ASSERT_TRUE(wartenWeg(f.box[0])) << bild();
        EXPECT_TRUE(warten(f.wieder)) << bild();  // asked again
        EXPECT_TRUE(warten(f.pfad)) << bild();    // with what was typed
        EXPECT_EQ(readFile(c / "MERIDA" / "MR40.PAR"), parVorher);
        for (const fs::path& wo : {a, c, c / "MERIDA"}) {
            EXPECT_FALSE(fs::exists(wo / "MERIDA2")) << wo;
            EXPECT_FALSE(fs::exists(wo / "MERIDA" / "PLAENE")) << wo;
        }
    }
}

// Konfiguration laden from the menu with a path that leads to no parameter file: the
// box names the file it looked for, and every directory the question made is gone
// again, C:\MERIDA too on an empty drive C:, also when a value or layer form asked.
TEST_F(Terminal, AMistypedInstallationLeavesNoDirectoryBehind) {
    struct Fall {
        const char* name;
        bool installiert;
        const char* weg;     // from the menu bar to the path question
        const char* pfad;    // typed over the offered one, or null for Enter on it
        const char* datei;   // the file named in the box
        const char* ordner;  // below drive C:, gone afterwards
    };
    const Fall faelle[] = {
        {"Konfiguration laden, a letter swapped", true, "Enter k", "c:\\MERDIA", "c:\\MERDIA\\MR40.PAR", "MERDIA"},
        {"Konfiguration laden, two levels", true, "Enter k", "C:\\FOO\\BAR\\", "C:\\FOO\\BAR\\MR40.PAR", "FOO"},
        {"Konfiguration laden, Enter on an empty drive C:", false, "Enter k", nullptr, "c:\\MERIDA\\MR40.PAR", "MERIDA"},
        {"Zeichnungsgröße on an empty drive C:", false, "k z", nullptr, "c:\\MERIDA\\MR40.PAR", "MERIDA"},
        {"Farben und Linientypen on an empty drive C:", false, "k n f", nullptr, "c:\\MERIDA\\MR40.PAR", "MERIDA"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        if (f.installiert) installationVorbereiten();
        starten("", 80, 25);
        menueErreicht();
        tasten(f.weg);
        ASSERT_TRUE(warten("in dem MERIDA bereits installiert ist.")) << bild();
        if (f.pfad) {
            tasten("C-y");
            schreiben(sock, f.pfad);
        }
        tasten("Enter");
        ASSERT_TRUE(warten("Parameterdatei ist noch nicht vorhanden")) << bild();
        EXPECT_TRUE(warten(f.datei)) << bild();
        EXPECT_TRUE(fs::is_directory(c / f.ordner)) << "made for the look-up";
        tasten("Space");
        ASSERT_TRUE(wartenWeg("Parameterdatei ist noch nicht vorhanden")) << bild();
        menueErreicht();
        EXPECT_FALSE(fs::exists(c / f.ordner));
        EXPECT_EQ(fs::is_directory(c / "MERIDA"), f.installiert);
    }
}

// A first installation left before its end (Enter at the path question, Esc on the
// form) opens no configuration: Verzeichnisse cannot be chosen, and the installation's
// MR40.PAR and MERIDA.BAT stay as they are; Konfiguration laden asks for the directory
// (the abandoned path question counts for nothing) and opens it.
TEST_F(Terminal, AnAbandonedFirstInstallationNeverSavesOverAnInstallation) {
    installationVorbereiten();
    const std::string parVorher = readFile(c / "MERIDA" / "MR40.PAR");
    const std::string batVorher = readFile(c / "MERIDA" / "MERIDA.BAT");
    starten("'-pA:\\DIST\\'", 80, 25);
    menueErreicht();
    tasten("Enter Enter");
    ASSERT_TRUE(warten("in dem Sie MERIDA installieren wollen.")) << bild();
    tasten("Enter");
    ASSERT_TRUE(warten("Mit F10 beginnt die Installation")) << bild();
    tasten("Escape");
    ASSERT_TRUE(wartenWeg("Mit F10 beginnt die Installation")) << bild();
    tasten("Right v");  // Konfiguration, Verzeichnisse
    ASSERT_TRUE(warten("Erst eine Konfiguration laden oder installieren")) << bild();
    EXPECT_EQ(bild().find("Fehlende Verzeichnisse"), std::string::npos) << bild();
    tasten("F10");  // had the form opened, this would save it
    eingabeGelesen();
    EXPECT_EQ(readFile(c / "MERIDA" / "MR40.PAR"), parVorher);
    EXPECT_EQ(readFile(c / "MERIDA" / "MERIDA.BAT"), batVorher);
    tasten("Left k");  // Installation, Konfiguration laden: asks for the directory again
    ASSERT_TRUE(warten("in dem MERIDA bereits installiert ist.")) << bild();
    tasten("Enter");
    ASSERT_TRUE(warten("Die Konfiguration von MERIDA 4.0 ist geladen.")) << bild();
    tasten("F10 Right v");
    ASSERT_TRUE(warten("Fehlende Verzeichnisse werden beim Speichern")) << bild();
    EXPECT_TRUE(warten("C:\\MERIDA\\")) << bild();
}

// Without a terminal: the usage text works in a pipe; the full screen refuses to start
// with a message and exit code 1, and writes no terminal control sequences.
// A line of the PC's configuration file that cannot be read stands on the console
// before the screen opens; setup waits for Enter, then goes on as usual.
TEST_F(Terminal, ConfigurationFileMessagesBeforeTheScreen) {
    writeFile(dir / "pc.conf", "DRIVE_Q=/srv/q\nFOO=1\n");
    fs::permissions(dir / "pc.conf", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    umgebung = "MERIDA_CONF='" + (dir / "pc.conf").string() + "'";
    starten("", 80, 25);
    ASSERT_TRUE(warten("pc.conf, Zeile 2: unbekannte Einstellung FOO\nWeiter mit <RETURN> ...")) << bild();
    EXPECT_EQ(bild().find(merida::setup::kTitelzeile), std::string::npos) << bild();
    tasten("Enter");
    menueErreicht();
    beenden();
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
}

TEST(OhneTerminal, UsageInAPipeAndNoScreenWithoutATerminal) {
    struct Fall { const char* args; int rc; const char* text; };
    const Fall faelle[] = {
        {"'?'", 0, "\nProgrammaufruf:\n  ?            Hilfe für Parammeterübergabe\n"},
        {"", 1, "Die Bildschirmmasken brauchen ein Terminal."},
        {"", 1, "setup: Die Bildschirmmasken brauchen ein Terminal.\n"},  // setup's text names it
    };
    for (const Fall& f : faelle) {
        std::string out = ausfuehren("cd '" MERIDA_SOURCE_DIR "/data' && '" MERIDA_BIN_DIR "/setup' " +
                                     std::string(f.args) + " </dev/null 2>&1; echo \"rc=$?\"");
        EXPECT_NE(out.find(f.text), std::string::npos) << out;
        EXPECT_NE(out.find("rc=" + std::to_string(f.rc) + "\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("\x1b"), std::string::npos) << out;
    }
    std::string out = ausfuehren("'" MERIDA_BIN_DIR "/setup' '-?' </dev/null | cat");
    EXPECT_EQ(out.rfind("\nProgrammaufruf:", 0), 0u) << out;
    EXPECT_NE(out.find("QUELL-Dateien\n"), std::string::npos) << out;
}

// A whole first installation in a real terminal from the seven diskette folders: drive
// B: is the diskette drive (-pB:\), and "inserting" a diskette replaces the drive
// folder's contents with that diskette's folder.
class Installation : public Terminal {
protected:
    fs::path b, disketten;

    void SetUp() override {
        Terminal::SetUp();
        b = dir / "b";
        disketten = dir / "disketten";
        fs::create_directories(b);
        // the diskettes as the build assembles them: the real drivers and the CAD stand-in
        ASSERT_EQ(std::system(("cp -rp '" MERIDA_BUILD_DIR "/disketten' '" + disketten.string() + "'").c_str()), 0);
        // a date and time DOS can hold (even seconds), and one read-only file
        ASSERT_EQ(std::system(("find '" + disketten.string() + "' -type f -exec touch -d '1992-05-17 10:20:30' {} +").c_str()), 0);
        fs::permissions(disketten / "DISK#2" / "MR40.HLP", fs::perms::owner_write | fs::perms::group_write |
                        fs::perms::others_write, fs::perm_options::remove);
        umgebung = "MERIDA_DRIVE_B='" + b.string() + "'";
    }
    void einlegen(int n) {
        for (const auto& e : fs::directory_iterator(b)) fs::remove(e.path());
        std::string von = (disketten / ("DISK#" + std::to_string(n))).string();
        ASSERT_EQ(std::system(("cp -p '" + von + "'/* '" + b.string() + "'").c_str()), 0);
    }
    // The path form with the default path, F10, then the form finst.
    void pfadAnnehmen() {
        ASSERT_TRUE(warten("in dem Sie MERIDA installieren wollen.")) << bild();
        tasten("F10");
        ASSERT_TRUE(warten("Mit F10 beginnt die Installation")) << bild();
    }
    // Installation, Erstinstallation, the default path, then the choices: a tablet (A3),
    // VGA, a 24-pin printer on LPT2, PostScript into a file, the drawing directory
    // c:\MERIDA\ZEICHNG; F10 starts the installation.
    void formAusfuellen() {
        tasten("Enter Enter");
        pfadAnnehmen();
        tasten("Tab F2");
        ASSERT_TRUE(warten("Digitalisiertablett A0")) << bild();
        tasten(tmuxInDerListe("*ZEIGE", "Digitalisiertablett A3") + " Tab End");
        std::system(("tmux -L " + sock + " send-keys -l 'ZEICHNG'").c_str());
        tasten("Tab Tab F2");
        ASSERT_TRUE(warten("Super-VGA")) << bild();
        tasten(tmuxInDerListe("*GRAFIK", "VGA      640x480") + " Tab F2");
        ASSERT_TRUE(warten("9-Nadel-Drucker EPSON-kompatibel")) << bild();
        tasten(tmuxInDerListe("*DRUCKER", "24-Nadel-Drucker 180 Dpi, breit") + " Tab");
        ASSERT_TRUE(warten("LPT3 79")) << bild();  // the printer's argument list
        tasten(tmuxInDerListe("*DRUCKERPORT", "LPT2 79"));
        ASSERT_TRUE(warten("LPT2 79")) << bild();  // shown beside the field
        tasten("F2");
        ASSERT_TRUE(warten("EPSON HI-80 A4 Plotter")) << bild();
        tasten(tmuxInDerListe("*PLOTTER", "POSTSCRIPT-Ausgabe") + " F10");
        ASSERT_TRUE(warten("DATEI 78")) << bild();  // the plotter's argument list
        tasten(tmuxInDerListe("*PLOTLPTDATEI", "DATEI 78"));
    }
    // Answers every diskette prompt by inserting the diskette it names; the diskettes in
    // the order they were asked for. Stops at the end of the log or at the diskette
    // numbered `escBei`, where it presses Esc instead.
    std::vector<int> disketteFuerDiskette(int escBei = 0) {
        std::vector<int> gefragt;
        const std::string frage = "Legen Sie die Diskette  B:\\DISK#";
        for (int runde = 0; runde < 12; ++runde) {
            std::string s;
            for (int i = 0; i < 200; ++i) {
                s = bild();
                if (s.find(frage) != std::string::npos || s.find("Weiter mit beliebiger Taste") != std::string::npos)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            std::size_t p = s.find(frage);
            if (p == std::string::npos) break;
            int n = s[p + frage.size()] - '0';
            gefragt.push_back(n);
            if (n == escBei) {
                tasten("Escape");
                break;
            }
            einlegen(n);
            tasten("Space");
            EXPECT_TRUE(wartenWeg(frage + std::to_string(n) + "  ein.")) << bild();
        }
        return gefragt;
    }
};

// F10 with the printer and the plotter picked and no graphics adapter: before anything
// is copied a box names the field, and the form is open on it. With the adapter picked
// the installation runs; the status line and the end of setup name the command that
// runs the installed MERIDA.BAT, and typed in a new shell it does.
TEST_F(Installation, AnEmptyChoiceCopiesNothingAndTheStartCommandRunsInANewShell) {
    // drive C: in the home folder, the programs on PATH: the command fits the status line
    const std::string pfad = MERIDA_BIN_DIR ":/usr/bin:/bin";
    umgebung += " HOME='" + dir.string() + "' PATH='" + pfad + "'";
    starten("'-pB:\\'", 80, 25);
    menueErreicht();
    tasten("Enter Enter");
    pfadAnnehmen();
    tasten("Tab F2");
    ASSERT_TRUE(warten("Digitalisiertablett A0")) << bild();
    tasten(tmuxInDerListe("*ZEIGE", "Digitalisiertablett A3") + " Tab Tab Tab Tab F2");  // over the adapter
    ASSERT_TRUE(warten("9-Nadel-Drucker EPSON-kompatibel")) << bild();
    tasten(tmuxInDerListe("*DRUCKER", "24-Nadel-Drucker 180 Dpi, breit") + " Tab");
    ASSERT_TRUE(warten("LPT3 79")) << bild();
    tasten(tmuxInDerListe("*DRUCKERPORT", "LPT2 79") + " F2");
    ASSERT_TRUE(warten("EPSON HI-80 A4 Plotter")) << bild();
    tasten(tmuxInDerListe("*PLOTTER", "POSTSCRIPT-Ausgabe") + " F10");
    ASSERT_TRUE(warten("DATEI 78")) << bild();
    tasten(tmuxInDerListe("*PLOTLPTDATEI", "DATEI 78"));
    ASSERT_TRUE(warten("Grafikkarte: kein Eintrag der Liste gewählt!")) << bild();
    EXPECT_TRUE(warten("Bitte mit F2 aus der Liste wählen."));
    EXPECT_EQ(bild().find("Legen Sie die Diskette"), std::string::npos) << bild();
    EXPECT_FALSE(fs::exists(c / "MERIDA" / "MR40.MNU"));
    tasten("Space");
    ASSERT_TRUE(wartenWeg("Grafikkarte: kein Eintrag")) << bild();
    // the cursor in the adapter's field: row 9 of the form at row 3, column 27
    EXPECT_EQ(ausfuehren("tmux -L " + sock + " display -p '#{cursor_y} #{cursor_x}'"), "12 27\n");
    tasten("F2");
    ASSERT_TRUE(warten("Super-VGA")) << bild();
    tasten(tmuxInDerListe("*GRAFIK", "VGA      640x480") + " F10");
    EXPECT_EQ(disketteFuerDiskette(), (std::vector<int>{2, 3, 4, 7, 8}));
    ASSERT_TRUE(warten(" Batch    :c:\\MERIDA\\MERIDA.BAT")) << bild();
    tasten("Space");
    const std::string befehl = "MERIDA_DRIVE_C=~/c merida 'c:\\MERIDA\\MERIDA.BAT'";
    ASSERT_TRUE(warten(" Installiert. Start: " + befehl)) << bild();
    tasten("Escape");
    beenden();
    ASSERT_EQ(ende(), 0);
    ASSERT_TRUE(warten("ENDE"));
    std::string b = bild();
    const std::string kopf = "MERIDA startet mit:\n\n";
    std::size_t p = b.find(kopf);
    ASSERT_NE(p, std::string::npos) << b;
    EXPECT_EQ(b.substr(p + kopf.size(), befehl.size() + 1), befehl + "\n") << b;

    // a new shell: nothing of setup's environment, the programs on PATH, a PC of its own
    std::string out = ausfuehren("cd '" + dir.string() + "' && env -i HOME='" + dir.string() + "' PATH='" + pfad +
                                 "' MERIDA_PC='" + (dir / "pc").string() + "' sh -c \"" + befehl +
                                 "\" 2>&1; echo \"rc=$?\"");
    // the tablet's program is a placeholder here: its line cannot run, so merida ends with 1
    EXPECT_NE(out.find("TABMR40.EXE ist kein Programm dieses Rechners."), std::string::npos) << out;
    EXPECT_NE(out.find("rc=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Drucker an Vektor 79h: Musterseite mit 2448 x 2040 Punkten gedruckt."), std::string::npos)
        << out;
    EXPECT_TRUE(fs::exists(c / "MERIDA" / "ZEICHNG" / "MUSTER.PS") || fs::exists(c / "MERIDA" / "MUSTER.PS")) << out;
}

// Every program file, and the two files setup writes, checked byte for byte; the date,
// time and attributes of each copy are the diskette file's.
TEST_F(Installation, FromTheSevenDiskettesThenAgainIntoTheSameDirectory) {
    starten("'-pB:\\'", 80, 25);
    menueErreicht();
    formAusfuellen();
    EXPECT_EQ(disketteFuerDiskette(), (std::vector<int>{2, 3, 4, 7, 8}));
    ASSERT_TRUE(warten(" Batch    :c:\\MERIDA\\MERIDA.BAT")) << bild();
    // The log names the batch file before writing it: the key prompt under the log comes
    // when both files are written.
    ASSERT_TRUE(warten("Weiter mit beliebiger Taste")) << bild();
    EXPECT_EQ(bild().find(merida::setup::kStatus), std::string::npos) << bild();

    struct Datei { int diskette; const char* name; const char* ziel; };
    const Datei dateien[] = {
        {2, "MR40.MNU", ""}, {2, "MR40.MLD", ""}, {2, "MR40.HLP", ""}, {2, "MR40.IDX", ""}, {2, "MR40.DAT", ""},
        {2, "GREK.CHR", ""}, {2, "NORM.CHR", ""}, {2, "SANS.CHR", ""}, {2, "TRIP.CHR", ""}, {2, "SCRI.CHR", ""},
        {2, "LITT.CHR", ""}, {2, "USE1.CHR", ""}, {2, "USE2.CHR", ""}, {2, "ENTLADE.EXE", ""},
        {2, "PIN24A.EXE", ""}, {2, "PSPLOT.EXE", ""}, {2, "EGAVGA.BGI", ""}, {3, "MR40.EXE", ""},
        {4, "MR40.OVR", ""}, {7, "WANDLER.EXE", "ZEICHNG/"}, {7, "MUSTER.EXE", "ZEICHNG/"},
        {8, "DXFAUS.EXE", "ZEICHNG/"}, {8, "TABMR40.EXE", ""}, {8, "TAB1812.def", ""},
    };
    const fs::path ziel = c / "MERIDA";
    std::size_t anzahl = 0;
    for (const Datei& d : dateien) {
        fs::path quelle = disketten / ("DISK#" + std::to_string(d.diskette)) / d.name;
        fs::path kopie = ziel / (std::string(d.ziel) + d.name);
        ASSERT_TRUE(fs::exists(kopie)) << kopie;
        EXPECT_EQ(readFile(kopie), readFile(quelle)) << d.name;
        EXPECT_EQ(fs::last_write_time(kopie), fs::last_write_time(quelle)) << d.name;
        bool schreibbar = (fs::status(kopie).permissions() & fs::perms::owner_write) != fs::perms::none;
        EXPECT_EQ(schreibbar, std::string(d.name) != "MR40.HLP") << d.name;
        ++anzahl;
    }
    std::size_t vorhanden = 0;
    for (const auto& e : fs::recursive_directory_iterator(ziel)) vorhanden += e.is_regular_file();
    EXPECT_EQ(vorhanden, anzahl + 3);  // and MERIDA.BAT, MR40.PAR, SETUP.LOG: nothing else

    const std::string p = "c:\\MERIDA\\";
    const std::string bat = "@ECHO OFF\r\n" + p + "TABMR40.exe -p=" + p + "TAB1812.int -t=" + p + "TAB1812.def \r\n" +
                            p + "PIN24A.EXE LPT2 79\r\n" + p + "PSPLOT.EXE DATEI 78\r\n" + p + "MR40.EXE %1 %2\r\n" + p +
                            "ENTLADE.EXE\r\n";
    const char* const zeilen[79] = {
        "c:\\MERIDA\\", "c:\\MERIDA\\", "c:\\MERIDA\\", "c:\\MERIDA\\ZEICHNG\\", "3", "EGAVGA", "02",
        "12", "8", "16", "14", "30", "0", "15", "1", "14", "7", "14", "1", "4", "1",
        "1500", "200", "10000", "1", "121", "120",
        "15 wei\xE1", "14 gelb", " 9 hellblau", "10 hellgr\x81n", " 4 rot", " 6 braun", " 2 gr\x81n", " 7 hellgrau",
        " 8 dunkelgrau", " 1 blau", " 3 t\x81rkis", "11 t\x81rkis hell", " 5 fuchsin", "13 fuchsin h.", "12 hellrot",
        "12 hellrot",
        "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1",
        "1", "2", "0", "1", "0", "0", "0", " 0.0000000000E+00", " 0.0000000000E+00", " 1.0000000000E+01",
        " 1.0000000000E+01", "1", "2",
        "Digitalisiertablett A3 (18 x 12 Zoll)", "24-Nadel-Drucker 180 Dpi, breit", "LPT2 79", "POSTSCRIPT-Ausgabe",
        "DATEI 78", "VGA      640x480  16 Farben", "MR40.EXE"};
    std::string par;
    for (const char* z : zeilen) par += std::string(z) + "\r\n";
    EXPECT_EQ(readFile(ziel / "MERIDA.BAT"), bat);
    EXPECT_EQ(readFile(ziel / "MR40.PAR"), par);

    // Again into the same directory, with the same choices: no diskette is asked for,
    // nothing is copied, both files are written anew.
    fs::remove(ziel / "MERIDA.BAT");
    fs::remove(ziel / "MR40.PAR");
    tasten("Space");
    ASSERT_TRUE(wartenWeg(" Batch    :")) << bild();
    tasten("Enter");
    pfadAnnehmen();
    tasten("Tab Tab End");  // the form shows its choices again; the directories start anew
    std::system(("tmux -L " + sock + " send-keys -l 'ZEICHNG'").c_str());
    tasten("F10");
    ASSERT_TRUE(warten(" Batch    :c:\\MERIDA\\MERIDA.BAT")) << bild();
    ASSERT_TRUE(warten("Weiter mit beliebiger Taste")) << bild();
    std::string zweiter = bild();
    EXPECT_EQ(zweiter.find(merida::setup::kKopiertZeile), std::string::npos) << zweiter;
    EXPECT_EQ(zweiter.find(merida::setup::kDisketteEinlegen), std::string::npos) << zweiter;
    EXPECT_NE(zweiter.find(" MERIDA   :c:\\MERIDA\\TAB1812.def     "), std::string::npos) << zweiter;
    EXPECT_EQ(readFile(ziel / "MERIDA.BAT"), bat);
    EXPECT_EQ(readFile(ziel / "MR40.PAR"), par);

    tasten("Space Escape");
    beenden();
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
    std::string b = bild();
    EXPECT_NE(b.find("Die Beispiele können Sie mit dem Befehl\n\nMUSTER <RETURN>\n\nentkomprimieren.\n"), std::string::npos)
        << b;
    EXPECT_EQ(readFile(dir / "cd"), ziel.string() + "\n");
}

// The road to paper after a first installation: the runner on the installed MERIDA.BAT
// loads the chosen drivers (24-pin on LPT2, PostScript into a file), the placeholder of
// the tablet program gets its line and the next line runs (and merida ends with 1: that
// line could not run), the CAD stand-in prints its page (read back dot for dot) and
// plots its drawing into the drawing directory (rendered by Ghostscript), and ENTLADE
// leaves no vector hooked.
TEST_F(Installation, TheInstalledMeridaBatPrintsAndPlots) {
    starten("'-pB:\\'", 80, 25);
    menueErreicht();
    formAusfuellen();
    EXPECT_EQ(disketteFuerDiskette(), (std::vector<int>{2, 3, 4, 7, 8}));
    ASSERT_TRUE(warten(" Batch    :c:\\MERIDA\\MERIDA.BAT")) << bild();
    tasten("Space Escape");
    beenden();
    ASSERT_EQ(ende(), 0);

    const fs::path lpt2 = dir / "LPT2.PRN";
    std::string aufruf = "cd '" + dir.string() + "' && MERIDA_PC='" + (dir / "pc").string() + "' MERIDA_DRIVE_C='" +
                         c.string() + "' MERIDA_LPT2='" + lpt2.string() + "' '" MERIDA_BIN_DIR
                         "/merida' 'C:\\MERIDA\\MERIDA.BAT' 2>&1; echo \"rc=$?\"";
    std::string out = ausfuehren(aufruf);
    EXPECT_NE(out.find("rc=1\n"), std::string::npos) << out;
    for (const char* zeile : {"TABMR40.EXE ist kein Programm dieses Rechners.",
                              "*** Drucker-Interrupt auf 79H installiert ***\n*** Ausgabe erfolgt auf: LPT2 ***",
                              "*** Plotter-Interrupt auf 78H installiert ***",
                              "Drucker an Vektor 79h: Musterseite mit 2448 x 2040 Punkten gedruckt.",
                              "Plotter an Vektor 78h: Musterzeichnung geplottet"})
        EXPECT_NE(out.find(zeile), std::string::npos) << zeile << "\n" << out;
    for (const char* vektor : {"78", "79"}) EXPECT_FALSE(fs::exists(dir / "pc" / "vectors" / vektor)) << vektor;

    std::vector<merida::druckbild::Page> seiten;
    std::string warum;
    ASSERT_TRUE(merida::druckbild::readPages(readFile(lpt2), seiten, warum)) << warum;
    ASSERT_EQ(seiten.size(), 1u);
    ASSERT_EQ(seiten[0].width, 2448);
    ASSERT_EQ(seiten[0].height, 2040);
    merida::tools::Bitmap muster = merida::mr40::samplePage(2448, 2040);
    int falsch = 0;
    for (int y = 0; y < 2040; ++y)
        for (int x = 0; x < 2448; ++x) falsch += seiten[0].black(x, y) != muster.black(x, y);
    EXPECT_EQ(falsch, 0) << "dots that differ from the stand-in's page";

    const fs::path zeichnung = c / "MERIDA" / "ZEICHNG" / "MUSTER.PS";
    ASSERT_TRUE(fs::exists(zeichnung)) << out;
    const fs::path png = dir / "muster.png";
    std::string gs = ausfuehren("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pngmono -sOutputFile='" + png.string() +
                                "' '" + zeichnung.string() + "' 2>&1; echo \"rc=$?\"");
    EXPECT_NE(gs.find("rc=0\n"), std::string::npos) << gs;
    EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0u, 1000u);
}

// The whole road with what the screens say: the diskette prompt names the folder of
// drive B: and what Esc does; after the installation the status line says it is done
// and how MERIDA starts; a reconfiguration (Drucker, which asks for DISK#2 again) and a
// save of Zeichnungsgröße say what they wrote; SETUP.LOG holds both copy logs.
TEST_F(Installation, TheWholeRoadSaysWhatHappened) {
    starten("'-pB:\\'", 80, 25);
    menueErreicht();
    formAusfuellen();
    ASSERT_TRUE(warten("Legen Sie die Diskette  B:\\DISK#2  ein.")) << bild();
    EXPECT_TRUE(warten("Laufwerk B: ist der Ordner (MERIDA_DRIVE_B)")) << bild();
    EXPECT_TRUE(warten(b.string())) << bild();
    EXPECT_TRUE(warten("Mit Esc geben Sie auf.")) << bild();
    EXPECT_EQ(disketteFuerDiskette(), (std::vector<int>{2, 3, 4, 7, 8}));
    ASSERT_TRUE(warten(" Batch    :c:\\MERIDA\\MERIDA.BAT")) << bild();
    tasten("Space");
    // the start command is too long for the line here: setup names it at its end
    ASSERT_TRUE(warten(" Installation abgeschlossen. Den Startbefehl nennt setup an seinem Ende.")) << bild();

    tasten("Right d");  // Konfiguration, Drucker: the configuration of the installation is open
    ASSERT_TRUE(warten("Mit F10 wird der Treiber kopiert")) << bild();
    tasten("F2 Down Enter F10");  // the narrow 24-pin printer below the installed one, then its port
    ASSERT_TRUE(warten("LPT3 79")) << bild();
    tasten(tmuxInDerListe("*DRUCKERPORT", "LPT2 79"));
    ASSERT_TRUE(warten("Legen Sie die Diskette  B:\\DISK#2  ein.")) << bild();  // DISK#8 is in the drive
    einlegen(2);
    tasten("Space");
    ASSERT_TRUE(warten("c:\\MERIDA\\PIN24B.EXE kopiert!")) << bild();
    tasten("Enter");
    ASSERT_TRUE(warten(" MR40.PAR und MERIDA.BAT gespeichert.")) << bild();
    EXPECT_EQ(bild().find(merida::setup::test::vvdLabel("Drucker", 3)), std::string::npos);
    EXPECT_NE(readFile(c / "MERIDA" / "MERIDA.BAT").find("PIN24B.EXE LPT2 79\r\n"), std::string::npos);

    tasten("z");  // Zeichnungsgröße
    ASSERT_TRUE(warten("Zeichnungsgröße:  1500")) << bild();
    tasten("End C-y 2 0 0 0 F10");  // End keeps the marked value, Ctrl-Y empties the field
    ASSERT_TRUE(warten(" MR40.PAR gespeichert.")) << bild();
    tasten("z");
    ASSERT_TRUE(warten("Zeichnungsgröße:  2000")) << bild();
    tasten("3 0 0 0 F10");  // the value marked: typing replaces it
    ASSERT_TRUE(warten(" MR40.PAR gespeichert.")) << bild();
    std::string par = readFile(c / "MERIDA" / "MR40.PAR");
    EXPECT_NE(par.find("\r\n3000\r\n200\r\n"), std::string::npos) << par;  // lines 22 and 23
    tasten("Escape");
    ASSERT_TRUE(wartenWeg(" MR40.PAR gespeichert.")) << bild();  // until the next key (the box closed)
    beenden();
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();

    // SETUP.LOG in the parameter directory: the two logs, each under its date and time,
    // CP437 with CR LF
    std::string log = readFile(c / "MERIDA" / "SETUP.LOG");
    std::vector<std::string> kopf;
    for (std::size_t p = 0, e; (e = log.find("\r\n", p)) != std::string::npos; p = e + 2) {
        std::string z = log.substr(p, e - p);
        if (std::regex_match(z, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d  .*)"))) kopf.push_back(z.substr(21));
    }
    EXPECT_EQ(kopf, (std::vector<std::string>{"Erstinstallation", "Drucker"})) << log;
    EXPECT_NE(log.find("\r\n Verzeichnisse pr\x81" "fen und anlegen\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n MERIDA   :c:\\MERIDA\\MR40.MNU kopiert!\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n MERIDA   :c:\\MERIDA\\PIN24B.EXE kopiert!\r\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::count(log.begin(), log.end(), '\r'));
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

// Esc at a diskette prompt ends the installation with status 7; nothing half-copied
// is left, and setup ends without the hint.
TEST_F(Installation, EscAtADisketteEndsWithSeven) {
    starten("'-pB:\\'", 80, 25);
    menueErreicht();
    formAusfuellen();
    EXPECT_EQ(disketteFuerDiskette(3), (std::vector<int>{2, 3}));
    ASSERT_TRUE(warten("Installation wurde abgebrochen!Status 7")) << bild();
    EXPECT_NE(bild().find(" MERIDA   :c:\\MERIDA\\MR40.EXE     "), std::string::npos) << bild();
    const fs::path ziel = c / "MERIDA";
    EXPECT_TRUE(fs::exists(ziel / "EGAVGA.BGI"));
    EXPECT_FALSE(fs::exists(ziel / "MR40.EXE"));
    EXPECT_FALSE(fs::exists(ziel / "00000000.$$$"));
    EXPECT_FALSE(fs::exists(ziel / "MERIDA.BAT"));
    EXPECT_FALSE(fs::exists(ziel / "MR40.PAR"));
    tasten("Space Escape");
    beenden();
    EXPECT_EQ(ende(), 0);
    terminalWieVorher();
    EXPECT_EQ(bild().find("MUSTER"), std::string::npos);
}

// Another program makes a file of the installation meanwhile under another spelling:
// setup is stopped by the fault seam as each of the first two copies is about to be
// named (MR40.MNU, then MR40.MLD), and the test makes mr40.mnu and Mr40.Mld meanwhile.
// DOS sees those as the names of the copies: they count as there, the log names them
// without " kopiert!", and no second file beside them; the installation goes on.
TEST_F(Installation, AFileMadeMeanwhileUnderAnotherSpellingCountsAsThere) {
    umgebung += " MERIDA_DOS_FAULTS='rename:1:STOP:00000000;rename:1:STOP:00000000'";
    starten("'-pB:\\'", 80, 25);
    menueErreicht();
    formAusfuellen();
    ASSERT_TRUE(warten("Legen Sie die Diskette  B:\\DISK#2  ein.")) << bild();
    einlegen(2);
    tasten("Space");
    // setup, the child of the pane's shell, stopped: up to 10 s for each stop
    std::string pid = ausfuehren("pgrep -P $(tmux -L " + sock + " list-panes -F '#{pane_pid}')");
    pid = pid.substr(0, pid.find('\n'));
    ASSERT_FALSE(pid.empty());
    auto gestoppt = [&] {
        for (int i = 0; i < 200; ++i) {
            std::string stat = readFile("/proc/" + pid + "/stat");
            std::size_t k = stat.rfind(')');
            if (k != std::string::npos && k + 2 < stat.size() && stat[k + 2] == 'T') return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    const fs::path ziel = c / "MERIDA";
    for (const char* fremd : {"mr40.mnu", "Mr40.Mld"}) {
        ASSERT_TRUE(gestoppt()) << fremd << "\n" << bild();
        writeFile(ziel / fremd, "fremd");
        ASSERT_EQ(::kill(std::stoi(pid), SIGCONT), 0);
    }
    EXPECT_EQ(disketteFuerDiskette(), (std::vector<int>{3, 4, 7, 8}));
    ASSERT_TRUE(warten(" Batch    :c:\\MERIDA\\MERIDA.BAT")) << bild();
    ASSERT_TRUE(warten("Weiter mit beliebiger Taste")) << bild();
    EXPECT_EQ(bild().find(merida::setup::kStatus), std::string::npos) << bild();
    tasten("Space Escape");
    beenden();
    EXPECT_EQ(ende(), 0);

    for (const char* fremd : {"mr40.mnu", "Mr40.Mld"}) EXPECT_EQ(readFile(ziel / fremd), "fremd") << fremd;
    for (const char* kopie : {"MR40.MNU", "MR40.MLD"}) EXPECT_FALSE(fs::exists(ziel / kopie)) << kopie;
    EXPECT_TRUE(fs::exists(ziel / "MR40.HLP"));  // the next one copied as ever
    std::string log = readFile(ziel / "SETUP.LOG");
    for (const char* zeile : {"\r\n MERIDA   :c:\\MERIDA\\MR40.MNU\r\n", "\r\n MERIDA   :c:\\MERIDA\\MR40.MLD\r\n",
                              "\r\n MERIDA   :c:\\MERIDA\\MR40.HLP kopiert!\r\n"})
        EXPECT_NE(log.find(zeile), std::string::npos) << zeile << log;
}

}  // namespace
