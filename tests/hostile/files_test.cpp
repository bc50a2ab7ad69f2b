// setup's own files made hostile, in-process: numbers out of range in the library, a
// library, a choice-list file or MR40.PAR that is a folder, a FIFO or a device, or far
// larger than any real one. Nothing may hang, grow without bound or crash; each is
// refused as the missing or broken file it stands for. Then setup's directory made
// hostile: links and leftovers planted at its temporary names, and a second setup
// writing into the same directory.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dos/drives.h"
#include "platform/forms/forms.h"
#include "platform/forms/headless.h"
#include "platform/dos/hostfile.h"
#include "platform/forms/library.h"
#include "setup/store/auswahl.h"
#include "setup/store/parameter.h"
#include "setup/store/vorgabe.h"
#include "setup/engine/batch.h"
#include "setup/engine/kopieren.h"
#include "tests/setup/fixture.h"
#include "tests/setup/installation.h"
#include "tests/support/support.h"

namespace forms = merida::forms;
namespace fs = std::filesystem;
using namespace merida::setup;

namespace {

// The kinds of host file that are not a library, list or parameter file at all.
struct Fremd {
    const char* name;
    std::function<void(const std::string&)> make;
};
const Fremd kFremde[] = {
    {"folder", [](const std::string& p) { fs::create_directory(p); }},
    {"FIFO without writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string library(const std::string& formLines) {
    return "menu mainmenu bar\n  item \"~Form\" form f\nend\nform f\n" + formLines + "end\n";
}

TEST(HostileLibrary, NumbersOutOfRangeEmptyMenusAndHugeWindowsAreLoadErrors) {
    struct Fall {
        const char* name;
        std::string text;
        const char* error;  // part of the load's error; null: loads
    } faelle[] = {
        {"ten-digit width", library("window 0 0 5 99999999999 28\n"), "line 5: window"},
        {"digits beyond an int", library("window 0 0 5 99999999999999999999 28\n"), "line 5: window"},
        {"window beyond the screen", library("window 0 0 50000 50000 28\n"), "line 5: window"},
        {"51 rows", library("window 0 0 51 80 28\n"), "HEIGHT 1..50"},
        {"81 columns", library("window 0 0 10 81 28\n"), "WIDTH 1..80"},
        {"largest screen", library("window 0 0 50 80 28\n"), nullptr},
        {"centred", library("window -1 -1 5 20 28\n"), nullptr},
        {"row -2", library("window -2 0 5 20 28\n"), "line 5: window"},
        {"attribute 256", library("window 0 0 5 20 256\n"), "ATTR 0..255"},
        {"label column -3", library("window 0 0 5 20 28\nlabel 1 -3 \"x\"\n"), "line 6: label"},
        {"label right-aligned", library("window 0 0 5 20 28\nlabel 1 -2 \"x\"\n"), nullptr},
        {"field row 50", library("window 0 0 5 20 28\nfield 50 1 text 5 5 m\n"), "line 6: field"},
        {"field width 81", library("window 0 0 5 20 28\nfield 1 1 text 81 5 m\n"), "WIDTH 1..80"},
        {"field length 256", library("window 0 0 5 20 28\nfield 1 1 text 5 256 m\n"), "LENGTH 1..255"},
        {"empty menu", "menu mainmenu bar\n  item \"~Leer\" submenu leer\nend\nmenu leer\nend\n",
         "line 5: menu without items"},
        {"empty main menu", "menu mainmenu bar\nend\n", "line 2: menu without items"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        forms::Library* lib = forms::openLibraryText(f.text);
        ASSERT_NE(lib, nullptr);
        forms::LoadedMenu m = forms::loadMenu(lib, "mainmenu", nullptr, nullptr);
        if (f.error) {
            EXPECT_EQ(m.menu, nullptr);
            EXPECT_NE(m.error.find(f.error), std::string::npos) << m.error;
        } else {
            EXPECT_NE(m.menu, nullptr) << m.error;
            forms::freeMenuTree(m.menu);
        }
        forms::closeLibrary(lib);
    }
}

// A menu built by a program without items is shown as nothing and does nothing.
TEST(HostileLibrary, AnEmptyMenuBuiltInCodeRunsWithoutACrash) {
    forms::headless::start(25);
    forms::Menu leer;
    leer.name = "leer";
    forms::Menu bar;
    bar.bar = true;
    forms::MenuItem it;
    it.kind = forms::MenuItem::Kind::Submenu;
    it.text = "~Leer";
    it.menu = &leer;
    bar.items.push_back(it);
    forms::setAnswerLetters('j', 'n');
    forms::headless::feedKeys({forms::kEnter, forms::kDown, forms::kEnter, forms::kDown, forms::kUp, forms::kEsc, 'j'});
    forms::runMenu(&bar);
    forms::setAnswerLetters('y', 'n');
    EXPECT_EQ(forms::headless::keysRead(), 7);
    forms::freeAllWindows();
}

TEST(HostileLibrary, OnlyRegularFilesWithinTheBoundAreRead) {
    merida::test::TempDir dir;
    for (const Fremd& f : kFremde) {
        SCOPED_TRACE(f.name);
        std::string p = dir / ("vvd-" + std::to_string(&f - kFremde));
        f.make(p);
        auto t0 = std::chrono::steady_clock::now();
        forms::OpenedLibrary lib = forms::openLibrary(p);
        EXPECT_EQ(lib.library, nullptr);
        EXPECT_LT(seconds(t0), 5.0);
        EXPECT_NE(lib.error.find("not a regular file"), std::string::npos) << lib.error;
    }
    std::string gross = dir / "gross.vvd";
    merida::test::writeFile(gross, std::string(merida::dos::kMaxFileBytes, '#') + "\n");
    forms::OpenedLibrary lib = forms::openLibrary(gross);
    ASSERT_NE(lib.library, nullptr);
    forms::LoadedMenu m = forms::loadMenu(lib.library, "mainmenu", nullptr, nullptr);
    EXPECT_EQ(m.menu, nullptr);
    EXPECT_NE(m.error.find("larger than 1048576 bytes"), std::string::npos) << m.error;
    forms::closeLibrary(lib.library);
    // the bundled library is far inside the bound
    lib = forms::openLibrary(MERIDA_SOURCE_DIR "/data/setup.vvd");
    ASSERT_NE(lib.library, nullptr);
    EXPECT_TRUE(lib.error.empty()) << lib.error;
    forms::closeLibrary(lib.library);
}

TEST(HostileChoiceLists, OnlyRegularFilesAreReadAndOnlyTheirStart) {
    merida::test::TempDir dir;
    for (const Fremd& f : kFremde) {
        SCOPED_TRACE(f.name);
        std::string p = dir / ("cl-" + std::to_string(&f - kFremde));
        f.make(p);
        auswahlDatei.load("*ALT\r\nalt\r\n");
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(auswahlLesen(p));
        EXPECT_LT(seconds(t0), 5.0);
        EXPECT_TRUE(auswahlDatei.lines().empty());
    }
    // Beyond 1 MiB: a line of tabs, an endless line, and a line past the bound; the
    // start is read, each line cut to its 80 characters.
    std::string gross = dir / "gross.cl";
    merida::test::writeFile(gross, "*A\r\n" + std::string(1000, '\t') + "\r\n" + std::string(2 << 20, 'x') + "\r\nnie");
    EXPECT_TRUE(auswahlLesen(gross));
    ASSERT_EQ(auswahlDatei.lines().size(), 3u);
    EXPECT_EQ(auswahlDatei.lines()[1], std::string(80, ' '));
    EXPECT_EQ(auswahlDatei.lines()[2].size(), 80u);
    auswahlDatei.clear();
}

class HostileParameters : public ::testing::Test {
protected:
    merida::test::TempDir dir;
    int boxes = 0;
    std::string shown;
    void SetUp() override {
        fs::create_directories(dir / "c");
        setenv("MERIDA_DRIVE_C", (dir / "c").c_str(), 1);
        forms::headless::start(25);
        forms::headless::onWait([this] {
            ++boxes;
            for (int r = 0; r < 25; ++r) shown += forms::screenText(r, 0, 80) + "\n";
            return int{forms::kEnter};
        });
        arbeitsSatz = kParameterSaetze[0];
    }
    void TearDown() override {
        forms::headless::onWait(nullptr);
        unsetenv("MERIDA_DRIVE_C");
    }
};

// A FIFO or a device where MR40.PAR is reads as a missing file (the box of error 2) and
// never waits; a folder is refused as before; a huge file is read only so far.
TEST_F(HostileParameters, FifosDevicesAndHugeFilesNeverHangTheReader) {
    for (const Fremd& f : kFremde) {
        SCOPED_TRACE(f.name);
        fs::remove_all(dir / "c/MR40.PAR");
        f.make(dir / "c/MR40.PAR");
        boxes = 0;
        shown.clear();
        auto t0 = std::chrono::steady_clock::now();
        int fehler = parameterLesen("C:\\MR40.PAR");
        EXPECT_LT(seconds(t0), 5.0);
        EXPECT_NE(fehler, 0);
        EXPECT_EQ(boxes, 0);  // the caller shows the box
        EXPECT_EQ(arbeitsSatz, kParameterSaetze[0]);
        if (std::string(f.name) != "folder") {
            EXPECT_EQ(fehler, kEnoent);
        }
    }
    fs::remove_all(dir / "c/MR40.PAR");
    merida::test::writeFile(dir / "c/MR40.PAR", std::string(3 << 20, 'y'));
    boxes = 0;
    EXPECT_EQ(parameterLesen("C:\\MR40.PAR"), 0);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(zeile(arbeitsSatz, 1), std::string(kZeilenLaenge, 'y'));
    EXPECT_EQ(zeile(arbeitsSatz, 2), zeile(kParameterSaetze[0], 2));
}

// A NUL byte ends a DOS name, as on DOS: the bytes after it are no part of it.
TEST(HostileNames, ANulByteEndsADosName) {
    merida::test::TempDir dir;
    setenv("MERIDA_DRIVE_C", dir.path().c_str(), 1);
    std::string plain, cut;
    ASSERT_EQ(merida::dos::hostPath("C:\\PLAN.HP", plain), 0);
    ASSERT_EQ(merida::dos::hostPath(std::string_view("C:\\PLAN.HP\0/../../etc", 22), cut), 0);
    EXPECT_EQ(cut, plain);
    EXPECT_EQ(merida::dos::hostPath(std::string_view("\0C:\\X", 5), cut), 3);  // nothing left of it
    unsetenv("MERIDA_DRIVE_C");
}

}  // namespace

namespace merida::setup::test {
namespace {

// The three temporary names setup writes under in C:\MERIDA\, each with the operation
// that writes it and the file it becomes.
struct Schreiber {
    const char* temp;
    const char* datei;
    bool (*schreiben)();  // true when the file was written
};
const Schreiber kSchreiber[] = {
    {"00000000.$$$", "MR40.EXE", [] { return kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "").code == kKopiert; }},
    {"MR40.$$$", "MR40.PAR", [] { return parameterSchreiben("C:\\MERIDA\\MR40.PAR") == 0; }},
    {"MERIDA.$$$", "MERIDA.BAT", [] { return startBatchSchreiben().geschrieben == Geschrieben::Beide; }},
};

class FremdesVerzeichnis : public StoreTest {
protected:
    void neuerFall() override {
        StoreTest::neuerFall();
        fs::remove_all(host("c/MERIDA"));
        fs::create_directories(host("c/MERIDA"));
        installierteKonfiguration();
        write("a/MR40.EXE", std::string(100000, 'p'));
    }
    bool regulaer(const std::string& rel) const {
        struct stat st{};
        return ::lstat(host(rel).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
};

// What may stand at a temporary name: a link to another's file (root's 0600 file in
// the field), a link to nothing, a read-only leftover, a FIFO. The name is removed,
// never opened: the link's target stays as it was (or is not created), the file
// written is a regular file of its own.
TEST_F(FremdesVerzeichnis, NothingIsWrittenThroughWhatStandsAtATemporaryName) {
    const struct {
        const char* name;
        void (*pflanzen)(const std::string& temp, const std::string& opfer);
        bool opferDa;
    } faelle[] = {
        {"link to another's file",
         [](const std::string& t, const std::string& o) {
             merida::test::writeFile(o, "VICTIM");
             ::chmod(o.c_str(), 0600);
             fs::create_symlink(o, t);
         },
         true},
        {"link to nothing", [](const std::string& t, const std::string& o) { fs::create_symlink(o, t); }, false},
        {"read-only leftover",
         [](const std::string& t, const std::string&) {
             merida::test::writeFile(t, "alt");
             ::chmod(t.c_str(), 0444);
         },
         false},
        {"FIFO", [](const std::string& t, const std::string&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, false},
    };
    for (const Schreiber& w : kSchreiber) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(w.temp) + ", " + f.name);
            neuerFall();
            fs::remove(host("opfer"));
            f.pflanzen(host("c/MERIDA/") + w.temp, host("opfer"));
            ::alarm(10);  // a write into a FIFO nobody reads ends the test program
            EXPECT_TRUE(w.schreiben());
            ::alarm(0);
            EXPECT_EQ(exists("opfer"), f.opferDa);
            if (f.opferDa) {
                EXPECT_EQ(read("opfer"), "VICTIM");
            }
            EXPECT_TRUE(regulaer(std::string("c/MERIDA/") + w.datei));
            EXPECT_FALSE(fs::exists(fs::symlink_status(host("c/MERIDA/") + w.temp)));
            if (std::string(w.datei) == "MR40.EXE") {
                EXPECT_EQ(read("c/MERIDA/MR40.EXE"), read("a/MR40.EXE"));
            }
        }
    }
}

// A second setup: a process of its own that holds the lock of C:\MERIDA\ until it is
// told to let go.
class ZweitesSetup {
public:
    ZweitesSetup() {
        int bereit[2], los[2];
        if (::pipe(bereit) != 0 || ::pipe(los) != 0) return;
        kind_ = ::fork();
        if (kind_ == 0) {
            ::close(bereit[0]);
            ::close(los[1]);
            dos::Handle h;
            char c = dos::lockDirectory("C:\\MERIDA\\", h) == 0 ? 'L' : 'F';
            (void)!::write(bereit[1], &c, 1);
            (void)!::read(los[0], &c, 1);
            ::_exit(0);
        }
        ::close(bereit[1]);
        ::close(los[0]);
        char c = 0;
        gesperrt_ = ::read(bereit[0], &c, 1) == 1 && c == 'L';
        ::close(bereit[0]);
        los_ = los[1];
    }
    ~ZweitesSetup() { loslassen(); }
    ZweitesSetup(const ZweitesSetup&) = delete;
    ZweitesSetup& operator=(const ZweitesSetup&) = delete;
    bool gesperrt() const { return gesperrt_; }
    // Lets go of the lock and ends.
    void loslassen() {
        if (kind_ <= 0) return;
        ::close(los_);
        ::waitpid(kind_, nullptr, 0);
        kind_ = -1;
    }

private:
    pid_t kind_ = -1;
    int los_ = -1;
    bool gesperrt_ = false;
};

// While another setup holds the directory, a copy or a save says so in a box and
// waits: Esc gives up (the copy with the abort code, the save writes nothing), a key
// after the other setup is done tries again and writes.
TEST_F(FremdesVerzeichnis, ASecondSetupWaitsWhileTheDirectoryIsInUse) {
    for (const Schreiber& w : kSchreiber) {
        SCOPED_TRACE(w.temp);
        neuerFall();
        {
            ZweitesSetup anderes;
            ASSERT_TRUE(anderes.gesperrt());
            keys = {forms::kEsc};
            EXPECT_FALSE(w.schreiben());
            EXPECT_TRUE(wasShown("Ein anderes Setup benutzt das Verzeichnis"));
            EXPECT_TRUE(wasShown("C:\\MERIDA\\"));
            EXPECT_FALSE(exists(std::string("c/MERIDA/") + w.datei));
            EXPECT_FALSE(exists(std::string("c/MERIDA/") + w.temp));
            if (std::string(w.datei) == "MR40.EXE") {  // the copy's code
                keys = {forms::kEsc};
                EXPECT_EQ(kopiereNeu("C:\\MERIDA\\MR40.EXE", "A:\\MR40.EXE", "").code, kAbgebrochen);
            }
        }
        shown.clear();
        {
            ZweitesSetup anderes;
            ASSERT_TRUE(anderes.gesperrt());
            keys = {forms::kEnter, forms::kEnter};
            onKey = [&] { anderes.loslassen(); };  // the other one ends while the box is up
            EXPECT_TRUE(w.schreiben());
            onKey = nullptr;
            EXPECT_TRUE(wasShown("Ein anderes Setup benutzt das Verzeichnis"));
            EXPECT_TRUE(regulaer(std::string("c/MERIDA/") + w.datei));
        }
    }
}

// Two setups copying into one directory at once: every copy holds its own file's
// bytes, and nothing is left under the temporary name.
TEST_F(FremdesVerzeichnis, TwoSetupsCopyingAtOnceNeverMixTheirFiles) {
    constexpr int kDateien = 24;
    auto name = [](char wer, int i) { return std::string(1, wer) + std::to_string(i) + ".BIN"; };
    for (int i = 0; i < kDateien; ++i)
        for (char wer : {'K', 'P'})
            write("a/" + name(wer, i), std::string(3 * kBlockLaenge + 100 * static_cast<std::size_t>(i), static_cast<char>(wer + i)));
    // Whoever finds the directory in use tries again a moment later.
    onKey = [this] {
        shown.clear();
        ::usleep(1000);
    };
    auto kopierenAlle = [&](char wer) {
        int fehler = 0;
        for (int i = 0; i < kDateien; ++i)
            fehler += kopiereNeu("C:\\MERIDA\\" + name(wer, i), "A:\\" + name(wer, i), "").code != kKopiert;
        return fehler;
    };
    pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) ::_exit(kopierenAlle('K'));
    int eigene = kopierenAlle('P');
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    onKey = nullptr;
    EXPECT_EQ(eigene, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    int falsch = 0;
    for (int i = 0; i < kDateien; ++i)
        for (char wer : {'K', 'P'}) falsch += read("c/MERIDA/" + name(wer, i)) != read("a/" + name(wer, i));
    EXPECT_EQ(falsch, 0) << "copies holding another file's bytes";
    EXPECT_FALSE(exists("c/MERIDA/00000000.$$$"));
}

}  // namespace
}  // namespace merida::setup::test
