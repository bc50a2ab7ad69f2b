// The system as a user installs it. `cmake --install` puts this build into a fresh
// prefix; from there, in a shell whose only way to the programs is the prefix's bin
// folder on the PATH (a new HOME, no MERIDA_ variable, no configuration file): the
// first installation of merida-setup in a terminal from the installed distribution,
// merida on the installed MERIDA.BAT (the drivers and the stand-in run from drive C:
// as the installation copied them), the page through druckbild; on the way nothing
// is written into the installation, so removing it leaves only the user's files. The
// manual pages of the installed commands, and the Debian package of scripts/paket with
// its contents, its dependencies and lintian's verdict.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/programs.h"
#include "tests/setup/wahl.h"
#include "tests/support/support.h"
#include "tests/support/tmux.h"
#include "tools/druckbild/page.h"
#include "tools/mr40/muster.h"

namespace {

namespace fs = std::filesystem;
using merida::setup::test::tmuxInDerListe;
using merida::test::readFile;
using merida::test::RunResult;

// The commands on the PATH, their manual pages and the options each one's usage names.
const std::set<std::string> kCommands = {"druckbild", "merida", "merida-entlade", "merida-int86", "merida-setup"};

// The programs of the distribution (the drivers, ENTLADE.EXE, the stand-in) by their
// DOS names.
std::set<std::string> distributionPrograms() {
    std::set<std::string> names = {"ENTLADE.EXE", "MR40.EXE", "MR40EMS.EXE"};
    for (const merida::driver::DriverTable& d : merida::driver::kPrograms) names.insert(std::string(d.dosName));
    return names;
}

bool isElf(const fs::path& p) { return readFile(p).starts_with("\x7f" "ELF"); }

// Every file and folder below root with what it is: kind, size, time, target of a link.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> s;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st{};
        lstat(e.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (e.is_symlink()) what += " -> " + fs::read_symlink(e.path()).string();
        s[fs::relative(e.path(), root).string()] = what;
    }
    return s;
}

class Installed : public ::testing::Test {
protected:
    merida::test::TempDir dir;
    fs::path prefix, home, runtime;

    void SetUp() override {
        prefix = dir / "prefix";
        home = dir / "home";
        runtime = dir / "run";
        fs::create_directories(home);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        RunResult r = merida::test::run(MERIDA_CMAKE, {"--install", MERIDA_BUILD_DIR, "--prefix", prefix});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    }
    void TearDown() override { inShell({"merida-entlade"}); }

    // The variables of a new user's shell: nothing of the build (the sanitizers' options
    // of a sanitizer build pass).
    std::vector<std::string> shellVariables() const {
        std::vector<std::string> v = {"PATH=" + (prefix / "bin").string() + ":/usr/bin:/bin", "HOME=" + home.string(),
                                      "XDG_RUNTIME_DIR=" + runtime.string(), "LANG=C.UTF-8",
                                      "TERM=xterm-256color"};
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) v.push_back(std::string(name) + "=" + value);
        return v;
    }
    // A command line in that shell, in the home folder.
    RunResult inShell(const std::vector<std::string>& command) const {
        std::vector<std::string> args = {"-i"};
        for (const std::string& v : shellVariables()) args.push_back(v);
        args.insert(args.end(), command.begin(), command.end());
        return merida::test::run("/usr/bin/env", args, {}, home);
    }
    // After a first installation onto the default drive C:: the programs there are
    // copies of the installed distribution's DOS programs; merida runs MERIDA.BAT in the
    // home folder (the Linux program of each DOS name, from libexec/merida), druckbild
    // shows the page of LPT1.PRN, the stand-in's page dot for dot.
    void onDriveC() const {
        const fs::path c = home / ".local/share/merida/drive_c/MERIDA";
        ASSERT_TRUE(fs::is_regular_file(c / "MERIDA.BAT"));
        for (const char* copy : {"PCL300.EXE", "HPGLFILE.EXE", "MR40.EXE", "ENTLADE.EXE"}) {
            EXPECT_FALSE(fs::is_symlink(c / copy)) << copy;
            EXPECT_TRUE(readFile(c / copy) == readFile(prefix / "share/merida/dist" / copy)) << copy;
            EXPECT_FALSE(isElf(c / copy)) << copy;
        }

        RunResult r = inShell({"merida", "C:\\MERIDA\\MERIDA.BAT"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        for (const char* line : {"*** Drucker-Interrupt auf 79H installiert ***\n*** Ausgabe erfolgt auf: LPT1 ***",
                                 "*** Plotter-Interrupt auf 78H installiert ***",
                                 "Drucker an Vektor 79h: Musterseite mit 2408 x 3392 Punkten gedruckt.",
                                 "Plotter an Vektor 78h: Musterzeichnung geplottet"})
            EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

        RunResult bild = inShell({"druckbild", "LPT1.PRN", "-o", "seite.png"});
        EXPECT_EQ(bild.exitCode, 0) << bild.out << bild.err;
        EXPECT_NE(bild.out.find("Seite 1: PCL, 2408 x 3392 Punkte, 300 x 300 dpi -> seite.png"), std::string::npos)
            << bild.out;
        EXPECT_TRUE(readFile(home / "seite.png").starts_with("\x89PNG"));
        std::vector<merida::druckbild::Page> pages;
        std::string why;
        ASSERT_TRUE(merida::druckbild::readPages(readFile(home / "LPT1.PRN"), pages, why)) << why;
        ASSERT_EQ(pages.size(), 1u);
        merida::tools::Bitmap sample = merida::mr40::samplePage(2408, 3392);
        int wrong = 0;
        for (int y = 0; y < 3392; ++y)
            for (int x = 0; x < 2408; ++x) wrong += pages[0].black(x, y) != sample.black(x, y);
        EXPECT_EQ(wrong, 0) << "dots that differ from the stand-in's page";
    }
};

// bin holds the five commands, each with its page; libexec/merida the drivers, the
// stand-in, the unloader and the DOSBox bridge; share/merida setup's files and the
// distribution as the build assembled it, whose programs are DOS programs, so that no
// program of this host lies in the data folder, and the DOS programs for a DOSBox; no
// installed file names the build or the source tree.
TEST_F(Installed, TheLayoutOfTheInstallation) {
    std::set<std::string> bin;
    for (const auto& e : fs::directory_iterator(prefix / "bin")) bin.insert(e.path().filename());
    EXPECT_EQ(bin, kCommands);
    for (const std::string& c : kCommands)
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1" / (c + ".1.gz"))) << c;

    std::set<std::string> helpers, expected = {"mr40", "entlade", "bridge"};
    for (const auto& e : fs::directory_iterator(prefix / "libexec/merida")) helpers.insert(e.path().filename());
    for (const merida::driver::DriverTable& d : merida::driver::kPrograms) expected.insert(std::string(d.name));
    EXPECT_EQ(helpers, expected);

    const fs::path data = prefix / "share/merida";
    for (const char* f : {"setup.vvd", "setup.cl", "sample-page.pbm"})
        EXPECT_EQ(readFile(data / f), readFile(fs::path(MERIDA_SOURCE_DIR "/data") / f)) << f;
    const std::set<std::string> programs = distributionPrograms();
    std::vector<std::string> folders = {"dist"};
    for (int n = 2; n <= 8; ++n) folders.push_back("disketten/DISK#" + std::to_string(n));
    std::set<std::string> inDist;
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        std::set<std::string> built, installed;
        for (const auto& e : fs::directory_iterator(fs::path(MERIDA_BUILD_DIR) / folder)) built.insert(e.path().filename());
        for (const auto& e : fs::directory_iterator(data / folder)) {
            const std::string name = e.path().filename();
            installed.insert(name);
            if (programs.count(name) && folder == "dist") inDist.insert(name);
            EXPECT_FALSE(e.is_symlink() || isElf(e.path())) << name;
            EXPECT_EQ(readFile(e.path()), readFile(fs::path(MERIDA_BUILD_DIR) / folder / name)) << name;
        }
        EXPECT_EQ(installed, built) << "the installed folder holds what the build assembled";
    }
    EXPECT_EQ(inDist, programs);
    for (const char* f : {"FORWARD.COM", "ENTLADE.COM", "MR40.COM", "INT86.COM"})
        EXPECT_EQ(readFile(data / "dos" / f), readFile(fs::path(MERIDA_BUILD_DIR) / "dos" / f)) << f;

    if (MERIDA_PATHS_IN_PROGRAMS) return;
    for (const auto& e : fs::recursive_directory_iterator(prefix)) {
        if (!e.is_regular_file() || e.is_symlink()) continue;
        const std::string bytes = readFile(e.path());
        for (const char* tree : {MERIDA_BUILD_DIR, MERIDA_SOURCE_DIR})
            EXPECT_EQ(bytes.find(tree), std::string::npos) << e.path() << " names " << tree;
    }
}

// The road of a new user: merida-setup in the home folder installs onto the default
// drive C:, merida runs the MERIDA.BAT it wrote, druckbild shows the page. With no
// setting at all it installs from the installed distribution (no diskette is asked
// for); from the installed diskettes, the drive B: of the second road is a link that
// "inserting" a diskette points at that diskette's folder.
TEST_F(Installed, FromTheInstalledDistributionToThePage) {
    struct Road {
        const char* name;
        const char* arguments;  // of merida-setup, as shell words
        bool diskettes;         // through drive B:
    };
    const Road roads[] = {{"the installed distribution, no setting", "", false},
                          {"the installed diskettes in drive B:", "'-pB:\\'", true}};
    const auto before = snapshot(prefix);
    int n = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        home = dir / ("home-" + std::to_string(++n));
        fs::create_directories(home);
        const fs::path b = dir / "b", rc = home / "rc";
        fs::create_directories(dir / "no-diskette");
        fs::remove(b);
        fs::create_directory_symlink(dir / "no-diskette", b);
        std::string script = "cd '" + home.string() + "' && exec env -i";
        for (const std::string& v : shellVariables())  // the pane's TERM, tmux's own, for its keys
            if (!v.starts_with("TERM=")) script += " '" + v + "'";
        if (road.diskettes) script += " 'MERIDA_DRIVE_B=" + b.string() + "'";
        script += " TERM=\"$TERM\" sh -c \"merida-setup " + std::string(road.arguments) + "; echo \\$? > '" +
                  rc.string() + "'; sleep 60\"\n";
        merida::test::writeFile(home / "road.sh", script);
        merida::test::TmuxPane pane("installed-" + std::to_string(n));
        ASSERT_TRUE(pane.start(home / "road.sh"));
        ASSERT_TRUE(pane.waitFor("Installationsprogramm MERIDA 4.0")) << pane.screen();
        pane.keys("Enter Enter");  // Installation, Erstinstallation
        ASSERT_TRUE(pane.waitFor("in dem Sie MERIDA installieren wollen.")) << pane.screen();
        pane.keys("F10");  // C:\MERIDA\ as proposed
        ASSERT_TRUE(pane.waitFor("Mit F10 beginnt die Installation")) << pane.screen();
        pane.keys("Tab F2");
        ASSERT_TRUE(pane.waitFor("Digitalisiertablett A0")) << pane.screen();
        pane.keys(tmuxInDerListe("*ZEIGE", "Maus (seriell, 2 Tasten)") + " Tab Tab Tab F2");
        ASSERT_TRUE(pane.waitFor("Super-VGA")) << pane.screen();
        pane.keys(tmuxInDerListe("*GRAFIK", "VGA      640x480") + " Tab F2");
        ASSERT_TRUE(pane.waitFor("9-Nadel-Drucker EPSON-kompatibel")) << pane.screen();
        pane.keys(tmuxInDerListe("*DRUCKER", "HP-Laserjet/Deskjet 300 Dpi") + " Tab");
        ASSERT_TRUE(pane.waitFor("LPT3 79")) << pane.screen();  // the printer's argument list
        pane.keys(tmuxInDerListe("*DRUCKERPORT", "LPT1 79") + " F2");
        ASSERT_TRUE(pane.waitFor("EPSON HI-80 A4 Plotter")) << pane.screen();
        pane.keys(tmuxInDerListe("*PLOTTER", "HPGL in eine Datei") + " F10");
        ASSERT_TRUE(pane.waitFor("DATEI 78")) << pane.screen();  // the plotter's argument list
        pane.keys(tmuxInDerListe("*PLOTDATEI", "DATEI 78"));
        // every diskette prompt answered by pointing B: at the diskette it names
        std::vector<int> asked;
        const std::string prompt = "Legen Sie die Diskette  B:\\DISK#";
        for (int round = 0; round < 12; ++round) {
            std::string screen;
            for (int i = 0; i < 200; ++i) {
                screen = pane.screen();
                if (screen.find(prompt) != std::string::npos || screen.find("Weiter mit beliebiger Taste") != std::string::npos)
                    break;
                usleep(50000);
            }
            std::size_t at = screen.find(prompt);
            if (at == std::string::npos) break;
            const int disk = screen[at + prompt.size()] - '0';
            asked.push_back(disk);
            fs::create_directory_symlink(prefix / ("share/merida/disketten/DISK#" + std::to_string(disk)), dir / "b.new");
            fs::rename(dir / "b.new", b);
            pane.keys("Space");
            ASSERT_TRUE(pane.waitFor(prompt + std::to_string(disk) + "  ein.", true)) << pane.screen();
        }
        EXPECT_EQ(asked, road.diskettes ? (std::vector<int>{2, 3, 4, 7, 8}) : std::vector<int>{});
        ASSERT_TRUE(pane.waitFor("Weiter mit beliebiger Taste")) << pane.screen();
        const std::string log = pane.screen();
        EXPECT_NE(log.find(" Batch    :c:\\MERIDA\\MERIDA.BAT"), std::string::npos) << log;
        pane.keys("Space Escape End Enter");
        ASSERT_TRUE(pane.waitFor("Programm beenden ?")) << pane.screen();
        pane.keys("J");
        for (int i = 0; i < 200 && !fs::exists(rc); ++i) usleep(50000);
        ASSERT_EQ(fs::exists(rc) ? readFile(rc) : "", "0\n") << pane.screen();
        onDriveC();
        // the same installation in DOSBox: merida finds the bridge, the bridge the drivers,
        // both in libexec/merida
        if (n == 1 && std::system("command -v dosbox >/dev/null") == 0) {
            fs::remove(home / "LPT1.PRN");
            RunResult dos = inShell({"merida", "--dosbox", "C:\\MERIDA\\MERIDA.BAT"});
            EXPECT_EQ(dos.exitCode, 0) << dos.out << dos.err;
            // the DOS stand-in's page (what it says stays on DOSBox's screen)
            std::vector<merida::druckbild::Page> pages;
            std::string why;
            ASSERT_TRUE(merida::druckbild::readPages(readFile(home / "LPT1.PRN"), pages, why)) << why << dos.err;
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0].width, 2408);
            EXPECT_EQ(pages[0].height, 3392);
        }
    }
    EXPECT_TRUE(snapshot(prefix) == before) << "the roads wrote into the installation";
}

// Every installed page shows without a warning of man, has the sections a user looks
// for, and names every option its command's usage names.
TEST_F(Installed, EveryCommandHasItsManualPage) {
    const std::vector<std::string> sections = {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT",
                                               "FILES", "EXIT STATUS", "EXAMPLE", "SEE ALSO"};
    for (const std::string& c : kCommands) {
        SCOPED_TRACE(c);
        const fs::path page = prefix / "share/man/man1" / (c + ".1.gz");
        RunResult man = merida::test::run("/usr/bin/env", {"MANWIDTH=300", "man", "--warnings", "-E", "UTF-8", "-l",
                                                           page.string()});
        if (man.exitCode == 127) GTEST_SKIP() << "man is not installed";
        EXPECT_EQ(man.exitCode, 0);
        EXPECT_EQ(man.err, "") << "warnings of man";
        for (const std::string& s : sections) EXPECT_NE(man.out.find("\n" + s + "\n"), std::string::npos) << s;
        EXPECT_NE(man.out.find("\n       " + c + " - "), std::string::npos) << "its NAME line\n" << man.out;
        // the options of the usage: words that start with - after a blank, [ or (
        RunResult usage = inShell({c, c == "merida-setup" ? "?" : "--help"});
        const std::string text = usage.out + usage.err;
        const std::regex option(R"((^|[\s\[\(|])(--?[A-Za-z][A-Za-z0-9]*))");
        int named = 0;
        for (std::sregex_iterator i(text.begin(), text.end(), option), end; i != end; ++i, ++named)
            EXPECT_NE(man.out.find((*i)[2].str()), std::string::npos) << (*i)[2].str() << " of the usage\n" << text;
        EXPECT_GT(named, 0) << text;
    }
}

// scripts/paket on this build: the package holds the installation under /usr, owned by
// root, with its dependencies; it has no maintainer scripts and no configuration
// files, so removing it removes all it brought; lintian finds no error in it.
TEST(Package, ContentsDependenciesAndLintian) {
    if (std::system("command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null") != 0)
        GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is not installed (scripts/deps installs them)";
    merida::test::TempDir dir;
    RunResult paket = merida::test::run(MERIDA_SOURCE_DIR "/scripts/paket", {"--no-build", MERIDA_BUILD_DIR, dir.path()});
    ASSERT_EQ(paket.exitCode, 0) << paket.out << paket.err;
    const std::string deb = dir / "merida_4.0.0_amd64.deb";
    ASSERT_TRUE(fs::exists(deb)) << paket.out;
    EXPECT_NE(paket.out.find(deb), std::string::npos) << "the path is printed";

    RunResult list = merida::test::run("/usr/bin/dpkg-deb", {"-c", deb});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::map<std::string, std::string> entries;  // path -> the line
    std::stringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
        std::smatch m;
        if (std::regex_search(line, m, std::regex(R"( \./(\S+?)/?( -> (\S+))?$)"))) entries[m[1]] = line;
    }
    for (const std::string& c : kCommands) {
        EXPECT_TRUE(entries.count("usr/bin/" + c)) << c;
        EXPECT_TRUE(entries.count("usr/share/man/man1/" + c + ".1.gz")) << c;
    }
    for (const char* p : {"usr/libexec/merida/pcl300", "usr/libexec/merida/mr40", "usr/share/merida/setup.vvd",
                          "usr/share/merida/setup.cl", "usr/share/merida/disketten/DISK#3/DISK#3",
                          "usr/share/doc/merida/copyright", "usr/share/doc/merida/changelog.gz"})
        EXPECT_TRUE(entries.count(p)) << p;
    // the distribution's programs are DOS programs, plain files; the bridge beside the drivers
    EXPECT_EQ(entries["usr/share/merida/disketten/DISK#2/PCL300.EXE"].find(" -> "), std::string::npos);
    EXPECT_TRUE(entries.count("usr/libexec/merida/bridge"));
    EXPECT_TRUE(entries.count("usr/share/merida/dos/INT86.COM"));
    for (const auto& [path, line] : entries) EXPECT_TRUE(path == "usr" || path.starts_with("usr/")) << line;

    RunResult depends = merida::test::run("/usr/bin/dpkg-deb", {"-f", deb, "Depends"});
    for (const char* library : {"libc6", "libstdc++6", "libncursesw6", "libpng16-16"})
        EXPECT_NE(depends.out.find(library), std::string::npos) << library << " in " << depends.out;
    RunResult control = merida::test::run("/usr/bin/dpkg-deb", {"-I", deb});
    for (const char* member : {"preinst", "postinst", "prerm", "postrm", "conffiles"})
        EXPECT_EQ(control.out.find(" " + std::string(member) + " "), std::string::npos) << member;

    if (std::system("command -v lintian >/dev/null") != 0) GTEST_SKIP() << "lintian is not installed";
    const std::string verdict = readFile(dir / "lintian.txt");
    std::stringstream tags(verdict);
    for (std::string tag; std::getline(tags, tag);) EXPECT_FALSE(tag.starts_with("E: ")) << tag;
}

}  // namespace
