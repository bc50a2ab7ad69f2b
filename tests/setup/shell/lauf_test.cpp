// The whole program in-process on the headless screen: the shipped setup.vvd and
// setup.cl on drive A:, keys typed as a user would. What only a run shows: the
// critical-error handler is in force while the main menu runs and not before or after,
// the forms that need an opened configuration, and the end after an installation.
#include "setup/shell/start.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "platform/dos/critical.h"
#include "platform/dos/files.h"
#include "platform/forms/headless.h"
#include "platform/text/cp437.h"
#include "setup/engine/batch.h"
#include "setup/store/variablen.h"
#include "setup/messages/fehler.h"
#include "setup/messages/meldung.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;
namespace dos = merida::dos;
namespace fs = std::filesystem;
using namespace merida::setup;

namespace {

class Lauf : public ::testing::Test {
protected:
    fs::path dir, a, c, vorher;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("merida-lauf-" + std::to_string(::getpid()));
        a = dir / "a";
        c = dir / "c";
        fs::create_directories(a);
        fs::create_directories(c);
        fs::copy_file(MERIDA_SOURCE_DIR "/data/setup.vvd", a / "SETUP.VVD");
        fs::copy_file(MERIDA_SOURCE_DIR "/data/setup.cl", a / "setup.cl");
        setenv("MERIDA_DRIVE_A", a.c_str(), 1);
        setenv("MERIDA_DRIVE_B", (dir / "leer").c_str(), 1);  // a floppy drive without a disk
        setenv("MERIDA_DRIVE_C", c.c_str(), 1);
        unsetenv("MERIDA_CD_FILE");
        vorher = fs::current_path();
        fs::current_path(a);
        hl::start(25);
        variablenZuruecksetzen();
    }
    void TearDown() override {
        fs::current_path(vorher);
        for (const char* v : {"MERIDA_DRIVE_A", "MERIDA_DRIVE_B", "MERIDA_DRIVE_C"}) unsetenv(v);
        fs::remove_all(dir);
        variablenZuruecksetzen();
    }
    static int starten(std::vector<std::string> args) {
        args.insert(args.begin(), "setup");
        std::vector<char*> argv;
        for (std::string& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        return programm(static_cast<int>(args.size()), argv.data());
    }
    static bool aufDemSchirm(std::string_view text) {
        for (int r = 0; r < forms::screenRows(); ++r)
            if (forms::screenText(r, 0, forms::screenCols()).find(text) != std::string::npos) return true;
        return false;
    }
};

// What the screen showed at one moment of a run, kept for checking after the run
// (while setup runs, standard output is captured, and a failure report would vanish).
// Reading a probe that never ran is a failure of its own, not an empty value.
struct Blick {
    std::map<std::string, std::string> texte;
    std::map<std::string, int> werte;

    template <typename T>
    static T gelesen(const std::map<std::string, T>& m, const std::string& name) {
        auto it = m.find(name);
        if (it != m.end()) return it->second;
        ADD_FAILURE() << "the probe \"" << name << "\" never ran";
        return T{};
    }
    std::string text(const std::string& name) const { return gelesen(texte, name); }
    int wert(const std::string& name) const { return gelesen(werte, name); }
};

// Drive B: is an empty floppy drive: inside the menu run a read from it brings the
// dialogue, "w" retries, "a" fails the read with 21; before and after the run no
// dialogue comes up.
TEST_F(Lauf, CriticalErrorDialogueOnlyWhileTheMenuRuns) {
    const dos::CriticalHandler davor = dos::criticalHandler();
    ASSERT_NE(davor, &kritischerFehler);
    int n = 0, ergebnis = -1;
    Blick b;
    hl::onWait([&]() -> int {
        ++n;
        if (n == 1) {  // the main menu waits for its first key
            b.werte["Tasten vor dem Menue"] = hl::keysRead() - 1;
            b.werte["Handler im Menue"] = dos::criticalHandler() == &kritischerFehler;
            b.texte["Titel"] = forms::screenText(23, 0, 37);
            b.werte["Titel Attribut"] = forms::screenCell(23, 5).attr;
            b.werte["Hintergrund"] = forms::screenCell(12, 40) == forms::Cell{176, 2};
            b.werte["Statuszeile"] = forms::screenCell(24, 79) == forms::Cell{' ', 3};
            b.werte["Menueleiste"] = forms::screenCell(0, 79).attr;
            b.werte["Cursor"] = forms::cursorVisible();
            dos::Handle h = -1;
            ergebnis = dos::openFile("B:\\DISK#2", dos::kRead, h);
            return 'e';  // Ende
        }
        if (n == 2 || n == 3) {  // the dialogue, twice
            std::string k = std::to_string(n);
            b.texte["Laufwerk " + k] = forms::screenText(10, 14 + (52 - 11) / 2, 11);
            b.texte["Fehler " + k] = forms::screenText(11, 14 + (52 - 18) / 2, 18);
            b.werte["Ecke " + k] = forms::screenCell(9, 14) == forms::Cell{201, 24};
            return n == 2 ? 'w' : 'a';
        }
        b.werte["Frage"] = aufDemSchirm("Programm beenden ?");
        return 'J';
    });
    hl::onPresent([&] {  // the loading notice of the start, 3 x 50, while the menu is read
        if (forms::screenText(11, 14 + (52 - 25) / 2, 25) == "Programm wird geladen ...") b.werte["Ladehinweis"] = 1;
    });
    testing::internal::CaptureStdout();
    int rc = starten({});
    std::string aus = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(b.wert("Tasten vor dem Menue"), 0);  // no dialogue came up during the start
    EXPECT_EQ(b.wert("Handler im Menue"), 1);
    EXPECT_EQ(b.text("Titel"), "     Installationsprogramm MERIDA 4.0");
    EXPECT_EQ(b.wert("Titel Attribut"), 2);
    EXPECT_EQ(b.wert("Hintergrund"), 1);
    EXPECT_EQ(b.wert("Statuszeile"), 1);
    EXPECT_EQ(b.wert("Menueleiste"), 26);
    EXPECT_EQ(b.wert("Cursor"), 0);
    EXPECT_EQ(b.wert("Ladehinweis"), 1);
    const std::string bereit(std::string_view("Gerät nicht bereit"_cp));
    for (const char* k : {"2", "3"}) {
        EXPECT_EQ(b.text(std::string("Laufwerk ") + k), "Laufwerk B:");
        EXPECT_EQ(b.text(std::string("Fehler ") + k), bereit);
        EXPECT_EQ(b.wert(std::string("Ecke ") + k), 1);
    }
    EXPECT_EQ(b.wert("Frage"), 1);
    EXPECT_EQ(ergebnis, 21);
    EXPECT_EQ(dos::criticalHandler(), davor);
    EXPECT_FALSE(fs::exists(dir / "leer"));
}

// -n on a drive that cannot take the directory says so, as DOS says it of a drive,
// and ends before the screen (exit code 0, as the other refused -n paths); the
// default drive C: is made on its first use, so -nC: works without its folder.
TEST_F(Lauf, NOnADriveWithoutItsFolderSaysSo) {
    struct Fall { const char* arg; std::string text; };
    const Fall faelle[] = {
        // B: maps to a missing folder, which is named
        {"-nB:\\MERIDA", "\nLaufwerk B: ist nicht bereit!\nEs fehlt der Ordner " + (dir / "leer").string() + "\n"},
        // not mapped at all: how it gets a folder
        {"-nQ:\\MERIDA", "\nLaufwerk Q: ist ungültig!\nEinen Ordner gibt ihm DRIVE_Q=Ordner in pc.conf\n"
                          "oder die Variable MERIDA_DRIVE_Q=Ordner.\n"},
    };
    for (const Fall& f : faelle) {
        hl::onWait([] {
            ADD_FAILURE() << "no key may be read";
            return int{forms::kEsc};
        });
        testing::internal::CaptureStdout();
        int rc = starten({f.arg});
        std::string aus = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0) << f.arg;
        EXPECT_EQ(aus, f.text) << f.arg;
        EXPECT_FALSE(forms::painted());
        EXPECT_EQ(parameterPfad.view(), "");
    }
    EXPECT_FALSE(fs::exists(dir / "leer"));
}

// Drucker waits for an opened configuration (as Uminstall and the first installation
// open one); the value forms open it themselves and can always be chosen: they ask for
// the installation directory first.
// After an installation the end leaves the user in the parameter directory with the
// hint about the examples.
TEST_F(Lauf, ConfigurationFormsAndTheEndAfterAnInstallation) {
    fs::create_directories(c / "MERIDA");
    int n = 0;
    Blick b;
    const char* const tasten = "kdz\x1b" "d\x1b\x1b" "eJ";
    hl::onWait([&]() -> int {
        ++n;
        switch (n) {
        case 2:  // the box below "Konfiguration"; Drucker is highlighted, Plotter dimmed
            b.texte["Plotter"] = forms::screenText(3, 18, 8);
            b.werte["Plotter vorher"] = forms::screenCell(3, 18).attr;
            break;
        case 3:
            b.werte["Drucker ohne"] = aufDemSchirm("Mit F10 wird der Treiber kopiert");
            b.texte["Warum nicht"] = forms::screenText(24, 0, 49);
            break;
        case 4: b.werte["Zeichnungsgroesse"] = aufDemSchirm("in dem MERIDA bereits installiert ist."); break;
        case 5:  // now a configuration is open, as after "Konfiguration laden"
            pfadBekannt = 1;
            konfigurationGeladen = true;
            parameterPfad = "C:\\MERIDA\\";
            installiert = 1;
            break;
        case 6:
            b.texte["Drucker"] = forms::screenText(4, 35, 9);
            b.werte["Drucker mit"] = aufDemSchirm("Mit F10 wird der Treiber kopiert");
            break;
        case 7: b.werte["Plotter nachher"] = forms::screenCell(3, 18).attr; break;  // back in the box
        default: break;
        }
        return n <= 9 ? static_cast<unsigned char>(tasten[n - 1]) : 'J';
    });
    testing::internal::CaptureStdout();
    int rc = starten({});
    std::string aus = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(b.text("Plotter"), " Plotter");
    EXPECT_EQ(b.wert("Plotter vorher"), 32);  // dimmed
    EXPECT_EQ(b.wert("Drucker ohne"), 0);     // "d" opened nothing, and the status line says why
    EXPECT_EQ(b.text("Warum nicht"), " Erst eine Konfiguration laden oder installieren ");
    EXPECT_EQ(b.wert("Zeichnungsgroesse"), 1);
    EXPECT_EQ(b.text("Drucker"), " Drucker ");
    EXPECT_EQ(b.wert("Drucker mit"), 1);
    EXPECT_EQ(b.wert("Plotter nachher"), 26);  // can be chosen now
    EXPECT_EQ(fs::current_path(), c / "MERIDA");
    // the hint about the examples, then the command that starts MERIDA in a new shell
    const std::string hinweis = "\nDie Beispiele können Sie mit dem Befehl\n\nMUSTER <RETURN>\n\nentkomprimieren.\n"
                                "\nMERIDA startet mit:\n\n";
    std::size_t p = aus.find(hinweis);
    ASSERT_NE(p, std::string::npos) << aus;
    EXPECT_EQ(aus.substr(p + hinweis.size()), merida::setup::startBefehl() + "\n") << aus;
    EXPECT_NE(aus.find("'C:\\MERIDA\\MERIDA.BAT'\n"), std::string::npos) << aus;
}

// The console output of a run ends with a line end, so the shell's prompt does not
// stand on its last line.
TEST_F(Lauf, TheConsoleOutputEndsWithALineEnd) {
    hl::onWait([n = 0]() mutable { return ++n == 1 ? int{'e'} : int{'J'}; });
    testing::internal::CaptureStdout();
    int rc = starten({"-nC:\\MERIDA\\PAR"});
    std::string aus = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(aus, "\n\nC:\\MERIDA\\PAR\\\n");
    EXPECT_TRUE(fs::is_directory(c / "MERIDA" / "PAR"));
}

}  // namespace
