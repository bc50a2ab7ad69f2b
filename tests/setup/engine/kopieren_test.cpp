// The copy engine on real files: sizes around the block length, existing targets,
// date, time and attributes, the diskette prompt, every failure leaving no part of the
// target behind, and the sources and targets that are no place for a copy: a FIFO, a
// device or a folder as source, a source of 4 GiB or more, a source or a target
// directory that denies access, a target folder another program changes meanwhile.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <set>
#include <sstream>

#include "tests/setup/fixture.h"
#include "platform/dos/names.h"
#include "setup/engine/kopieren.h"
#include "setup/handlers/speichern.h"
#include "tests/support/support.h"

namespace merida::setup::test {
namespace {

class KopierTest : public StoreTest {
protected:
    void neuerFall() override {
        StoreTest::neuerFall();
        std::filesystem::create_directories(host("c/MERIDA"));
        programmPfad = "C:\\MERIDA\\";
        zeichnungPfad = "C:\\ZEICH\\";
        std::filesystem::create_directories(host("c/ZEICH"));
        quellPfad = "A:\\";
        write("a/DISK#2", "");
    }
    static std::string zufall(std::size_t n, unsigned seed = 1) {
        std::mt19937 g(seed);
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(g());
        return s;
    }
    // Nothing of a failed copy may stay in the program directory (but what stood there
    // before, bleibt, as it was).
    void keinRest(const char* name, const char* bleibt = nullptr) {
        for (const auto& e : std::filesystem::directory_iterator(host("c/MERIDA")))
            if (!bleibt || e.path().filename() != bleibt) ADD_FAILURE() << "left over: " << e.path();
        if (bleibt) {
            EXPECT_TRUE(std::filesystem::is_directory(host("c/MERIDA/") + bleibt)) << bleibt;
            return;
        }
        EXPECT_FALSE(exists(std::string("c/MERIDA/") + name)) << name;
    }
};

TEST_F(KopierTest, CopiesEverySizeExactly) {
    // What an interrupted copy left under the temporary name is written over.
    write("c/MERIDA/" + std::string(kKopierName), std::string(100000, 's'));
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, kBlockLaenge - 1, kBlockLaenge, kBlockLaenge + 1,
                          3 * kBlockLaenge + 17}) {
        SCOPED_TRACE(n);
        std::string bytes = zufall(n, static_cast<unsigned>(n));
        write("a/DATEI.BIN", bytes);
        std::filesystem::remove(host("c/MERIDA/DATEI.BIN"));
        EXPECT_EQ(kopiereNeu("C:\\MERIDA\\DATEI.BIN", "A:\\DATEI.BIN", "").code, kKopiert);
        EXPECT_EQ(read("c/MERIDA/DATEI.BIN"), bytes);
        EXPECT_TRUE(flashed.empty()) << "no transient box for a good copy";
        EXPECT_FALSE(exists("c/MERIDA/" + std::string(kKopierName)));
    }
}

TEST_F(KopierTest, WritesOneBlockPer32768Bytes) {
    // A fault on the second write of the copy shows whether there is a second block.
    for (auto [n, code] : {std::pair{kBlockLaenge, kKopiert}, std::pair{kBlockLaenge + 1, kSchreibfehler}}) {
        SCOPED_TRACE(n);
        dos::clearFaults();
        write("a/DATEI.BIN", zufall(n));
        std::filesystem::remove(host("c/MERIDA/DATEI.BIN"));
        dos::injectFault(dos::FaultOp::Write, 2, ENOSPC, kKopierName);
        EXPECT_EQ(kopiereNeu("C:\\MERIDA\\DATEI.BIN", "A:\\DATEI.BIN", "").code, code);
    }
}

TEST_F(KopierTest, CarriesDateTimeAndAttributesOver) {
    for (std::size_t n : {std::size_t{0}, std::size_t{5000}}) {
        SCOPED_TRACE(n);
        write("a/ALT.DAT", zufall(n));
        std::filesystem::remove(host("c/MERIDA/ALT.DAT"));
        std::time_t t = merida::test::localTime(1991, 3, 3, 10, 20, 30);
        timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, host("a/ALT.DAT").c_str(), times, 0), 0);
        ASSERT_EQ(dos::setFileAttributes("A:\\ALT.DAT", dos::kReadOnly | dos::kHidden | dos::kArchive), 0);
        std::uint8_t quellAttr = 0;  // hidden and archive only where the file system keeps them
        ASSERT_EQ(dos::getFileAttributes("A:\\ALT.DAT", quellAttr), 0);
        EXPECT_EQ(kopiereNeu("C:\\MERIDA\\ALT.DAT", "A:\\ALT.DAT", "").code, kKopiert);
        struct stat st{};
        ASSERT_EQ(stat(host("c/MERIDA/ALT.DAT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, t);
        EXPECT_EQ(st.st_mode & 0200, 0u) << "read-only like the source";
        std::uint8_t attr = 0;
        ASSERT_EQ(dos::getFileAttributes("C:\\MERIDA\\ALT.DAT", attr), 0);
        EXPECT_EQ(attr, quellAttr);
        EXPECT_EQ(attr & dos::kReadOnly, dos::kReadOnly);
        chmod(host("c/MERIDA/ALT.DAT").c_str(), 0644);
        chmod(host("a/ALT.DAT").c_str(), 0644);
    }
}

TEST_F(KopierTest, CarriesTheHostsExecutePermissionOver) {
    // An installed driver must stay startable: the execute bits go with the copy, a
    // data file gets none, and a read-only program stays read-only and startable.
    const struct {
        mode_t quelle;
        mode_t ausfuehrbar;
        bool schreibgeschuetzt;
    } faelle[] = {{0755, 0111, false}, {0644, 0, false}, {0700, 0100, false}, {0555, 0111, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.quelle);
        write("a/PCL300.EXE", zufall(40000));
        ASSERT_EQ(chmod(host("a/PCL300.EXE").c_str(), f.quelle), 0);
        std::filesystem::remove(host("c/MERIDA/PCL300.EXE"));
        EXPECT_EQ(kopiereNeu("C:\\MERIDA\\PCL300.EXE", "A:\\PCL300.EXE", "").code, kKopiert);
        struct stat st{};
        ASSERT_EQ(stat(host("c/MERIDA/PCL300.EXE").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0111, f.ausfuehrbar);
        EXPECT_EQ((st.st_mode & 0200) == 0, f.schreibgeschuetzt);
        chmod(host("c/MERIDA/PCL300.EXE").c_str(), 0644);
        chmod(host("a/PCL300.EXE").c_str(), 0644);
    }
}

TEST_F(KopierTest, AnExistingTargetIsNotTouched) {
    write("a/MR40.MNU", "neu");
    write("c/MERIDA/MR40.MNU", "anders und alt");
    EXPECT_EQ(kopiereNeu("C:\\MERIDA\\MR40.MNU", "A:\\MR40.MNU", "A:\\DISK#2").code, kVorhanden);
    EXPECT_EQ(read("c/MERIDA/MR40.MNU"), "anders und alt");

    // The copy step reports it as done, and its log line has no " kopiert!".
    write("a/MR40.MLD", "mld");
    Fenster log = nullptr;
    meldungsFenster(log, 13, 58);
    EXPECT_EQ(kopierSchritt("MR40.MNU", "DISK#2", log).code, 0);
    EXPECT_EQ(kopierSchritt("MR40.MLD", "DISK#2", log).code, 0);
    std::string bild = screenNow();
    EXPECT_NE(bild.find(" MERIDA   :C:\\MERIDA\\MR40.MNU  "), std::string::npos) << bild;
    EXPECT_NE(bild.find(" MERIDA   :C:\\MERIDA\\MR40.MLD kopiert!"), std::string::npos) << bild;
    EXPECT_EQ(read("c/MERIDA/MR40.MLD"), "mld");
    fensterSchliessen(log);

    write("a/WANDLER.EXE", "w");
    EXPECT_EQ(kopierSchrittZeichnung("WANDLER.EXE", "DISK#2", nullptr).code, 0);
    EXPECT_EQ(read("c/ZEICH/WANDLER.EXE"), "w");
    EXPECT_TRUE(shown.empty());
}

TEST_F(KopierTest, AsksForTheDisketteUntilItsMarkerAppears) {
    write("a/MR40.EXE", "programm");
    int gefragt = 0;
    onKey = [&] {
        if (++gefragt == 2) write("a/DISK#3", "");  // the user inserts the diskette
    };
    EXPECT_EQ(kopierSchritt("MR40.EXE", "DISK#3", nullptr).code, 0);
    EXPECT_EQ(gefragt, 2);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find("Legen Sie die Diskette  A:\\DISK#3  ein."), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("Weiter mit beliebiger Taste ..."), std::string::npos);
    EXPECT_EQ(read("c/MERIDA/MR40.EXE"), "programm");
}

// Below the line that asks for the diskette, the prompt names the host folder that is
// its drive (or says that none is) and that Esc gives up; a long folder widens the box
// and is cut at its front.
TEST_F(KopierTest, TheDiskettePromptNamesTheDrivesFolder) {
    const std::string lang = host("a") + "/" + std::string(80, 'x');
    std::filesystem::create_directories(lang);
    struct Fall { const char* name; std::string quelle; std::string laufwerk, ordner; };
    const Fall faelle[] = {
        {"a mapped drive", "A:\\", "Laufwerk A: ist der Ordner (MERIDA_DRIVE_A)", host("a")},
        {"a folder too long for the box", "B:\\", "Laufwerk B: ist der Ordner (MERIDA_DRIVE_B)",
         "..." + lang.substr(lang.size() - 71)},
        {"a drive that is not mapped", "Q:\\", "Laufwerk Q: ist keinem Ordner zugeordnet", "(MERIDA_DRIVE_Q)"},
    };
    setenv("MERIDA_DRIVE_B", lang.c_str(), 1);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        shown.clear();
        quellPfad = f.quelle;
        keys = {forms::kEsc};
        kopierSchritt("MR40.EXE", "DISK#3", nullptr);
        ASSERT_EQ(shown.size(), 1u);
        std::vector<std::string> zeilen;
        std::stringstream bild(shown[0]);
        for (std::string z; std::getline(bild, z);) zeilen.push_back(z);
        auto zeile = std::find_if(zeilen.begin(), zeilen.end(),
                                  [](const std::string& z) { return z.find("Legen Sie die Diskette") != std::string::npos; });
        ASSERT_LT(zeile + 3, zeilen.end());
        EXPECT_NE(zeile[1].find(f.laufwerk), std::string::npos) << zeile[1];
        EXPECT_NE(zeile[2].find(f.ordner), std::string::npos) << zeile[2];
        EXPECT_NE(zeile[3].find("Mit Esc geben Sie auf."), std::string::npos) << zeile[3];
    }
    unsetenv("MERIDA_DRIVE_B");
}

// Esc at the diskette prompt tries the copy all the same: a source folder that holds
// the file without its marker still installs; without the file the user has given up.
TEST_F(KopierTest, EscAtTheDisketteTriesTheCopyAnyway) {
    keys = {forms::kEsc};
    KopierErgebnis r = kopierSchritt("MR40.OVR", "DISK#4", nullptr);
    EXPECT_EQ(r.code, kAbgebrochen);
    EXPECT_EQ(r.kurz, "Open failed");
    EXPECT_EQ(shown.size(), 1u);
    keinRest("MR40.OVR");

    write("a/MR40.OVR", "overlay");
    keys = {forms::kEsc};
    EXPECT_EQ(kopierSchritt("MR40.OVR", "DISK#4", nullptr).code, kKopiert);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(read("c/MERIDA/MR40.OVR"), "overlay");
}

// The copy asks nothing itself: with no question registered a missing diskette is given
// up at once, as with Esc, and nothing waits for a key.
TEST_F(KopierTest, WithoutARegisteredQuestionAMissingDisketteIsGivenUp) {
    DisketteFrage vorher = disketteFrageSetzen(nullptr);
    EXPECT_EQ(kopierSchritt("MR40.OVR", "DISK#4", nullptr).code, kAbgebrochen);
    write("a/MR40.OVR", "overlay");
    EXPECT_EQ(kopierSchritt("MR40.OVR", "DISK#4", nullptr).code, kKopiert);
    EXPECT_EQ(read("c/MERIDA/MR40.OVR"), "overlay");
    EXPECT_TRUE(shown.empty());
    disketteFrageSetzen(vorher);
}

TEST_F(KopierTest, AnEmptySourcePathMeansTheCurrentDirectory) {
    quellPfad = "";
    write("c/quelle/DISK#2", "");
    write("c/quelle/MR40.HLP", "hilfe");
    ASSERT_EQ(chdir(host("c/quelle").c_str()), 0);
    EXPECT_EQ(kopierSchritt("MR40.HLP", "DISK#2", nullptr).code, 0);
    EXPECT_EQ(read("c/MERIDA/MR40.HLP"), "hilfe");
    EXPECT_TRUE(shown.empty());
}

TEST_F(KopierTest, ReadBackMismatchIsRetriedAndThenBounded) {
    std::string bytes = zufall(2 * kBlockLaenge + 5);
    write("a/MR40.DAT", bytes);
    // The first k read-backs of the second block come back wrong; after the first block
    // that is the copy's read k + 1 on the target. Three tries of one block, then code 4.
    // The tries are counted per block: two blocks that each need two more still copy.
    static_assert(kBlockVersuche == 3);
    struct Fall {
        int vorne;   // wrong read-backs of the first block before its right one
        int falsch;  // wrong read-backs of the second block in a row, -1 = every one
        int code;
    } faelle[] = {{0, 1, kKopiert}, {0, 2, kKopiert}, {0, 3, kLesefehler}, {0, -1, kLesefehler}, {2, 2, kKopiert}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.vorne) + " then " + std::to_string(f.falsch));
        dos::clearFaults();
        flashed.clear();
        std::filesystem::remove(host("c/MERIDA/MR40.DAT"));
        for (int k = 0; k < f.vorne; ++k) dos::injectFault(dos::FaultOp::Read, 1, dos::kFaultCorrupt, kKopierName);
        dos::injectFault(dos::FaultOp::Read, 1, 0, kKopierName);  // then the first block reads back right
        if (f.falsch < 0) dos::injectFault(dos::FaultOp::Read, 1, dos::kFaultCorrupt, kKopierName, true);
        for (int k = 0; k < f.falsch; ++k) dos::injectFault(dos::FaultOp::Read, 1, dos::kFaultCorrupt, kKopierName);
        KopierErgebnis r = kopiereNeu("C:\\MERIDA\\MR40.DAT", "A:\\MR40.DAT", "");
        EXPECT_EQ(r.code, f.code);
        if (f.code == kKopiert) {
            EXPECT_EQ(read("c/MERIDA/MR40.DAT"), bytes);
            EXPECT_EQ(r.kurz, "");
        } else {
            EXPECT_EQ(r.kurz, "LESEFEHLER");
            keinRest("MR40.DAT");
        }
    }
}

TEST_F(KopierTest, FailuresGiveTheirCodesAndLeaveNothing) {
    std::string bytes = zufall(3 * kBlockLaenge);
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        int code;
        const char* meldung;  // in the transient box
        const char* bleibt = nullptr;  // what stood in the program directory before and stays
    } faelle[] = {
        {"source missing", [this] { std::filesystem::remove(host("a/MR40.EXE")); }, kNichtOeffnbar, "Open failed"},
        {"target directory missing", [] { programmPfad = "C:\\FEHLT\\"; }, kNichtOeffnbar, "Open failed"},
        {"source read error", [] { dos::injectFault(dos::FaultOp::Read, 2, EIO, "A:\\MR40.EXE"); }, kLesefehler,
         "LESEFEHLER"},
        {"read-back error", [] { dos::injectFault(dos::FaultOp::Read, 2, EIO, kKopierName); }, kLesefehler,
         "LESEFEHLER"},
        {"source read fails at the third block",
         [] { dos::injectFault(dos::FaultOp::Read, 3, ENOENT, "A:\\MR40.EXE"); }, kLesefehler, "LESEFEHLER"},
        {"disk full", [] { dos::injectFault(dos::FaultOp::Write, 2, ENOSPC); }, kSchreibfehler, "SCHREIBFEHLER"},
        {"write fault", [] { dos::injectFault(dos::FaultOp::Write, 3, EIO); }, kSchreibfehler, "SCHREIBFEHLER"},
        {"replacing fails", [] { dos::injectFault(dos::FaultOp::Rename, 1, EIO); }, kSchreibfehler,
         "SCHREIBFEHLER"},
        // a directory is no copy of the file: the copy is made, and cannot take its place
        {"a directory at the target's name", [this] { std::filesystem::create_directory(host("c/MERIDA/MR40.EXE")); },
         kSchreibfehler, "SCHREIBFEHLER", "MR40.EXE"},
        {"write-protected target, answered A",
         [this] {
             dos::injectFault(dos::FaultOp::Write, 1, EROFS);
             dos::setCriticalHandler(kritischerFehler);
             keys = {'w', 'a'};  // retry once, then give up
             onKey = [] { dos::injectFault(dos::FaultOp::Write, 1, EROFS); };
         },
         kAbgebrochen, "SCHREIBFEHLER"},
        {"diskette drive not ready, answered A",
         [this] {
             setenv("MERIDA_DRIVE_A", host("leer").c_str(), 1);
             dos::setCriticalHandler(kritischerFehler);
             keys = {'a'};
         },
         kAbgebrochen, "Open failed"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        write("a/MR40.EXE", bytes);
        f.vorher();
        std::string ziel = std::string(programmPfad.view()) + "MR40.EXE";
        KopierErgebnis r = kopiereNeu(ziel, "A:\\MR40.EXE", "");
        EXPECT_EQ(r.code, f.code);
        EXPECT_EQ(r.kurz, f.meldung);
        keinRest("MR40.EXE", f.bleibt);
        if (f.bleibt) std::filesystem::remove_all(host("c/MERIDA/") + f.bleibt);
        onKey = nullptr;
    }
}

// Another program makes the target while the copy is under way (here while a write
// fault's prompt waits): the copy leaves that one as it is and counts it as there.
TEST_F(KopierTest, AFileMadeMeanwhileUnderTheTargetsNameIsNotOverwrittenByANewOne) {
    std::string bytes = zufall(2 * kBlockLaenge + 5);
    struct Fall {
        const char* name;
        std::function<int()> kopieren;
        int code;
        std::string danach;
    } faelle[] = {
        {"a new file", [] { return kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "").code; }, kVorhanden, "fremd"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        write("a/MR40.EXE", bytes);
        dos::injectFault(dos::FaultOp::Write, 2, EIO, kKopierName);
        dos::setCriticalHandler(kritischerFehler);
        keys = {'w'};
        shown.clear();
        onKey = [this] { write("c/MERIDA/MR40.EXE", "fremd"); };
        EXPECT_EQ(f.kopieren(), f.code);
        onKey = nullptr;
        EXPECT_TRUE(read("c/MERIDA/MR40.EXE") == f.danach);
        EXPECT_EQ(shown.size(), 1u) << "the write fault's prompt, while the other program made the file";
        EXPECT_FALSE(exists("c/MERIDA/" + std::string(kKopierName)));
    }
}

// Another program changes the target folder while a copy waits to be named: the
// copying process (a child) is stopped there by the fault seam, this one changes the
// folder, then lets it go on. A name made meanwhile in another spelling is the same
// name to DOS: the file counts as there (no " kopiert!"), and the copy is not put beside
// it. A folder moved away and replaced by a link elsewhere or by a new folder is no
// longer where the path leads: the copy is a write error and lands nowhere, and its
// attributes (the source is read-only) go on no file at the path. Each with a folder
// small enough to be read and one full enough for its index to answer.
TEST_F(KopierTest, AnotherProgramChangesTheFolderWhileTheCopyWaitsForItsName) {
    namespace fs = std::filesystem;
    auto verlegen = [this](bool link) {
        fs::rename(host("c/MERIDA"), host("c/MERIDA.ALT"));
        fs::create_directory(host(link ? "c/ANDERS" : "c/MERIDA"));
        if (link) fs::create_directory_symlink(host("c/ANDERS"), host("c/MERIDA"));
    };
    struct Fall {
        const char* name;
        std::function<void()> aendern;  // what the other program does
        int code;                       // of the copy step
        bool kopiert;                   // the log says " kopiert!"
        std::set<std::string> danach;   // the files under c/ then (but the filler), by path
        const char* fremd = "";         // of them the other program's
        dos::FaultOp halt = dos::FaultOp::Rename;  // where the copy is stopped
    } faelle[] = {
        {"nothing", [] {}, 0, true, {"MERIDA/PCL300.EXE"}},
        {"pcl300.exe made", [this] { write("c/MERIDA/pcl300.exe", "fremd"); }, 0, false, {"MERIDA/pcl300.exe"},
         "MERIDA/pcl300.exe"},
        {"Pcl300.Exe made", [this] { write("c/MERIDA/Pcl300.Exe", "fremd"); }, 0, false, {"MERIDA/Pcl300.Exe"},
         "MERIDA/Pcl300.Exe"},
        {"folder moved, a link elsewhere in its place", [&] { verlegen(true); }, kSchreibfehler, false, {}},
        {"folder moved, a new folder in its place", [&] { verlegen(false); }, kSchreibfehler, false, {}},
        {"folder moved while the attributes are set, a new one with a PCL300.EXE in its place",
         [&] {
             verlegen(false);
             write("c/MERIDA/PCL300.EXE", "fremd");
         },
         kSchreibfehler, false, {"MERIDA/PCL300.EXE"}, "MERIDA/PCL300.EXE", dos::FaultOp::Attributes},
    };
    for (int fueller : {0, 2 * static_cast<int>(dos::kIndexedFolder)})
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(f.name) + (fueller ? ", a full folder" : ", an empty folder"));
            fs::remove_all(host("c"));
            neuerFall();
            const std::string bytes = zufall(kBlockLaenge + 7);
            write("a/PCL300.EXE", bytes);
            ASSERT_EQ(::chmod(host("a/PCL300.EXE").c_str(), 0444), 0);
            for (int i = 0; i < fueller; ++i) write("c/MERIDA/F" + std::to_string(i), "");
            pid_t kind = ::fork();
            ASSERT_GE(kind, 0);
            if (kind == 0) {
                ::alarm(20);
                // the looks of the steps before, which give a full folder its index
                dos::ResolvedPath vorher;
                for (const char* n : {"C:\\MERIDA\\A.1", "C:\\MERIDA\\A.2"}) dos::resolvePath(n, vorher);
                dos::injectFault(f.halt, 1, dos::kFaultStop);
                Fenster log = nullptr;
                meldungsFenster(log, 13, 58);
                int r = kopierSchritt("PCL300.EXE", "DISK#2", log).code;
                ::_exit(r * 2 + (screenNow().find("kopiert!") != std::string::npos));
            }
            int status = 0;
            ASSERT_EQ(::waitpid(kind, &status, WUNTRACED), kind);
            if (!WIFSTOPPED(status)) ::kill(kind, SIGKILL);
            ASSERT_TRUE(WIFSTOPPED(status)) << "the copy did not get as far as its name: " << status;
            f.aendern();
            ::kill(kind, SIGCONT);
            ASSERT_EQ(::waitpid(kind, &status, 0), kind);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status) / 2, f.code);
            EXPECT_EQ(WEXITSTATUS(status) % 2 == 1, f.kopiert);
            std::set<std::string> dateien;
            for (const auto& e : fs::recursive_directory_iterator(host("c")))
                if (e.is_regular_file() && e.path().filename().string()[0] != 'F')
                    dateien.insert(fs::relative(e.path(), host("c")).string());
            EXPECT_EQ(dateien, f.danach);
            for (const std::string& d : dateien) {
                bool fremd = d == f.fremd;
                EXPECT_EQ(read("c/" + d), fremd ? "fremd" : bytes) << d;
                struct stat st{};
                ASSERT_EQ(::stat(host("c/" + d).c_str(), &st), 0);
                EXPECT_EQ((st.st_mode & S_IWUSR) != 0, fremd) << d << ": the copy is read-only, the other's not";
            }
        }
}

TEST_F(KopierTest, WriteProtectionShowsItsPromptAndAbortEndsWithSeven) {
    write("a/MR40.EXE", "x");
    dos::injectFault(dos::FaultOp::Create, 1, EROFS);
    dos::setCriticalHandler(kritischerFehler);
    keys = {'A'};
    EXPECT_EQ(kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "").code, kAbgebrochen);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Laufwerk C:"), std::string::npos);
    EXPECT_NE(shown[0].find(CP437("Diskette schreibgeschützt")), std::string::npos);
}

TEST_F(KopierTest, GivingUpWhileTheDisketteIsLookedFor) {
    setenv("MERIDA_DRIVE_A", host("leer").c_str(), 1);  // no diskette in the drive
    dos::setCriticalHandler(kritischerFehler);
    // "A" in the critical prompt, then Esc in the diskette prompt: the user gave up.
    keys = {'a', forms::kEsc};
    EXPECT_EQ(kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "A:\\DISK#5").code, kAbgebrochen);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find(CP437("Gerät nicht bereit")), std::string::npos);
    EXPECT_NE(shown[1].find("Legen Sie die Diskette  A:\\DISK#5  ein."), std::string::npos);

    // "A", then the diskette goes in after all: the copy goes on.
    shown.clear();
    keys = {'a', forms::kEnter};
    onKey = [this] {
        if (shown.size() == 2) {
            write("leer/DISK#5", "");
            write("leer/MR40.EXE", "ems");
        }
    };
    EXPECT_EQ(kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "A:\\DISK#5").code, kKopiert);
    EXPECT_EQ(read("c/MERIDA/MR40.EXE"), "ems");
}

// Only a disk file is copied, and its open never waits: a FIFO without a writer, a
// device behind a link and a folder are the missing file (code 2, no " kopiert!").
TEST_F(KopierTest, OnlyDiskFilesAreCopied) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> anlegen;
    } faelle[] = {
        {"FIFO without a writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"/dev/zero behind a link", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        std::filesystem::remove_all(host("a/MR40.EXE"));
        f.anlegen(host("a/MR40.EXE"));
        Fenster log = nullptr;
        meldungsFenster(log, 13, 58);
        ::alarm(10);  // a wait for a writer ends the test program instead of hanging it
        KopierErgebnis r = kopierSchritt("MR40.EXE", "DISK#2", log);
        ::alarm(0);
        EXPECT_EQ(r.code, kNichtOeffnbar);
        EXPECT_EQ(screenNow().find("kopiert!"), std::string::npos);
        fensterSchliessen(log);
        EXPECT_EQ(r.kurz, "Open failed");
        keinRest("MR40.EXE");
        kopierFehlerZeigen(r);
        EXPECT_TRUE(wasFlashed("Open failed"));
        EXPECT_TRUE(wasShown("Datei wurde nicht gefunden!"));
    }
}

// A source of 4 GiB or more has no DOS length: it is refused whole with a box that
// says why (a sparse file, so the test needs no disk space), never copied short.
TEST_F(KopierTest, ASourceOf4GiBOrMoreIsRefusedWhole) {
    for (off_t laenge : {off_t{1} << 32, (off_t{1} << 32) + 5}) {
        SCOPED_TRACE(laenge);
        neuerFall();
        write("a/MR40.EXE", "");
        ASSERT_EQ(::truncate(host("a/MR40.EXE").c_str(), laenge), 0);
        KopierErgebnis r = kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "");
        EXPECT_EQ(r.code, kLesefehler);
        keinRest("MR40.EXE");
        kopierFehlerZeigen(r);
        EXPECT_TRUE(wasShown(CP437("Die Datei ist zu groß für DOS (4 GB oder mehr):"))) << shown.back();
        EXPECT_TRUE(wasShown("A:\\MR40.EXE"));
    }
}

// Access denied is named as what it is: a target directory the user may not write
// into is a write error, a source the user may not read a read error, each with a box
// that says so (not "Datei wurde nicht gefunden!"). The modes are set as a user would;
// for root, whom they do not stop, the layer's seam answers as the host would answer
// another user.
TEST_F(KopierTest, AccessDeniedIsAWriteOrReadErrorWithItsBox) {
    const struct {
        const char* name;
        const char* ordner;  // its mode goes to 0555 (target) or the file's to 0 (source)
        dos::FaultOp op;
        const char* teil;
        int code;
        const char* meldung;
        const char* pfad;
    } faelle[] = {
        {"target directory not writable", "c/MERIDA", dos::FaultOp::Create, "00000000", kSchreibfehler,
         "Zugriff auf das Verzeichnis wurde verweigert:", "C:\\MERIDA\\"},
        {"source not readable", "a/MR40.EXE", dos::FaultOp::Open, "A:\\MR40.EXE", kLesefehler,
         "Zugriff auf die Datei wurde verweigert:", "A:\\MR40.EXE"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        write("a/MR40.EXE", zufall(5000));
        ASSERT_EQ(chmod(host(f.ordner).c_str(), std::string(f.ordner) == "c/MERIDA" ? 0555 : 0), 0);
        if (geteuid() == 0) dos::injectFault(f.op, 1, EACCES, f.teil);
        KopierErgebnis r = kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "");
        EXPECT_EQ(r.code, f.code);
        kopierFehlerZeigen(r);
        EXPECT_TRUE(wasShown(f.meldung)) << (shown.empty() ? "" : shown.back());
        EXPECT_TRUE(wasShown(f.pfad));
        EXPECT_FALSE(wasShown(kNichtGefunden));
        chmod(host(f.ordner).c_str(), 0755);
        keinRest("MR40.EXE");
    }
}

// Each way the host refuses to create the copy, as the user meets it: the code of the
// copy, the transient box, and the box of the failure (kopierFehlerZeigen) or the
// critical-error prompt. A drive without a free inode or over its quota is as full as
// one without a free block: a write error without a box about access.
TEST_F(KopierTest, EachHostRefusalOfTheCopysFileGivesItsCodeAndItsBox) {
    const struct {
        const char* name;
        int fehler;
        int code;
        const char* meldung;  // in the transient box
        std::string box;      // shown after it, or empty for no box at all
    } faelle[] = {
        {"no free inode", ENOSPC, kSchreibfehler, "SCHREIBFEHLER", ""},
        {"over the quota", EDQUOT, kSchreibfehler, "SCHREIBFEHLER", ""},
        {"access denied", EACCES, kSchreibfehler, "SCHREIBFEHLER", "Zugriff auf das Verzeichnis wurde verweigert:"},
        {"not permitted", EPERM, kSchreibfehler, "SCHREIBFEHLER", "Zugriff auf das Verzeichnis wurde verweigert:"},
        {"the folder gone", ENOENT, kNichtOeffnbar, "Open failed", "Datei wurde nicht gefunden!"},
        {"a file on the path", ENOTDIR, kNichtOeffnbar, "Open failed", "Datei wurde nicht gefunden!"},
        {"write-protected, answered A", EROFS, kAbgebrochen, "Open failed", CP437("Diskette schreibgeschützt")},
        {"I/O error, answered A", EIO, kAbgebrochen, "Open failed", "Schreib Fehler"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        shown.clear();
        flashed.clear();
        write("a/MR40.EXE", zufall(5000));
        dos::injectFault(dos::FaultOp::Create, 1, f.fehler, kKopierName);
        dos::setCriticalHandler(kritischerFehler);
        keys = {'a'};
        KopierErgebnis r = kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "");
        EXPECT_EQ(r.code, f.code);
        EXPECT_EQ(r.kurz, f.meldung);
        EXPECT_FALSE(wasFlashed(f.meldung)) << "the copy shows no box itself";
        kopierFehlerZeigen(r);
        EXPECT_TRUE(wasFlashed(f.meldung));
        if (!f.box.empty()) {
            EXPECT_TRUE(wasShown(f.box)) << (shown.empty() ? "" : shown.back());
        } else {
            EXPECT_TRUE(shown.empty()) << shown.front();
        }
        keinRest("MR40.EXE");
    }
}

// The same on a real drive whose inodes are used up: a tmpfs of 14 inodes (one its
// root's), mounted in a mount namespace of a child of its own, takes 13 copies; the 14th
// is a write error without a box. Skipped where the test may not mount.
TEST_F(KopierTest, ADriveWithoutAFreeInodeIsFull) {
    auto name = [](int i) { return std::string("F").append(std::to_string(i)); };
    for (int i = 0; i < 16; ++i) write("a/" + name(i), zufall(100, static_cast<unsigned>(i)));
    pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        ::alarm(20);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", host("c/MERIDA").c_str(), "tmpfs", 0, "size=1m,nr_inodes=14") != 0)
            ::_exit(99);
        int kopiert = 0;
        KopierErgebnis r;
        while (kopiert < 16 && (r = kopierSchritt(name(kopiert), "DISK#2", nullptr)).code == 0) ++kopiert;
        shown.clear();
        kopierFehlerZeigen(r);
        ::_exit(r.code == kSchreibfehler && shown.empty() && wasFlashed("SCHREIBFEHLER") ? kopiert : 100 + r.code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "no right to mount a tmpfs here";
    EXPECT_EQ(WEXITSTATUS(status), 13) << "over 100: the code + 100 of a failure that was not the full disk's";
}

TEST_F(KopierTest, ChecksumTellsBlocksApart) {
    kopierPuffer.fill(0);
    std::uint32_t leer = blockPruefsumme(0, kBlockLaenge);
    EXPECT_EQ(blockPruefsumme(0, kBlockLaenge), leer);
    EXPECT_NE(blockPruefsumme(kBlockLaenge, kBlockLaenge), leer) << "the offset counts";
    EXPECT_NE(blockPruefsumme(0, kBlockLaenge - 1), leer) << "the length counts";
    for (std::size_t i : {std::size_t{0}, std::size_t{7}, std::size_t{8}, kBlockLaenge - 1}) {
        kopierPuffer[i] = 1;
        EXPECT_NE(blockPruefsumme(0, kBlockLaenge), leer) << i;
        kopierPuffer[i] = 0;
    }
}

}  // namespace
}  // namespace merida::setup::test
