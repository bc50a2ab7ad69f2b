// The critical-error dialogue on a real device fault of the DOS layer: drive A: is
// mapped to a folder that does not exist (an empty floppy drive).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/dos/critical.h"
#include "platform/dos/files.h"
#include "platform/forms/headless.h"
#include "platform/text/cp437.h"
#include "setup/shell/fehler.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;
namespace dos = merida::dos;
namespace fs = std::filesystem;
using namespace merida::setup;

namespace {

// The mapped folder is deliberately not created, so an access to A: fails until a test creates it.
class LeeresLaufwerk : public ::testing::Test {
protected:
    fs::path dir, laufwerk;
    dos::CriticalHandler vorher = nullptr;
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folders.
        dir = fs::temp_directory_path() / ("merida-kritisch-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        laufwerk = dir / "floppy";
        setenv("MERIDA_DRIVE_A", laufwerk.c_str(), 1);
        hl::start(25);
        abbruch = 0;
        // The previous handler is kept so that TearDown can put it back and later tests do not run
        // into this dialogue.
        vorher = dos::setCriticalHandler(kritischerFehler);
    }
    void TearDown() override {
        dos::setCriticalHandler(vorher);
        unsetenv("MERIDA_DRIVE_A");
        fs::remove_all(dir);
        abbruch = 0;
    }
    static void dialogPruefen() {
        // With its border the box is 7 x 52: (25 - 7) / 2 = 9 and (80 - 52) / 2 = 14. The texts
        // are centred over the same 52 columns.
        int top = 9, left = 14;  // 5 x 50 error box on 80 x 25
        EXPECT_EQ(forms::screenCell(top, left), (forms::Cell{201, 24}));
        EXPECT_EQ(forms::screenText(top, left + (52 - 8) / 2, 8), " Fehler ");
        EXPECT_EQ(forms::screenText(top + 1, left + (52 - 11) / 2, 11), "Laufwerk A:");
        std::string bereit(std::string_view("Gerät nicht bereit"_cp));
        // 18 counts CP437 bytes, where the umlaut takes one; in UTF-8 the text would have 19.
        EXPECT_EQ(forms::screenText(top + 2, left + (52 - 18) / 2, 18), bereit);
        EXPECT_EQ(forms::screenText(top + 4, left + (52 - 33) / 2, 33), "Wiederholen oder Abbrechen? (W/A)");
    }
};

TEST_F(LeeresLaufwerk, WRetriesUntilTheDiskIsIn) {
    int dialoge = 0;
    hl::onWait([&] {
        ++dialoge;
        dialogPruefen();
        // The first W meets a drive that is still empty, so the dialogue has to come back; the
        // second retry finds the file.
        if (dialoge == 2) {  // the user puts the diskette in, then answers W
            fs::create_directories(laufwerk);
            std::ofstream(laufwerk / "DISK#2") << "x";
        }
        return int{dialoge == 1 ? 'W' : 'w'};
    });
    dos::Handle h = -1;
    EXPECT_EQ(dos::openFile("A:\\DISK#2", dos::kRead, h), 0);
    EXPECT_EQ(dialoge, 2);
    EXPECT_EQ(abbruch, 0);
    EXPECT_TRUE(forms::windowStack().empty());
    dos::closeFile(h);
}

TEST_F(LeeresLaufwerk, AFailsTheOperationWithErrorValue21) {
    int dialoge = 0;
    // These keys are read before the callback is asked, and neither may close the dialogue.
    hl::feedKeys({'x', forms::kEnter});  // ignored
    hl::onWait([&] {
        ++dialoge;
        dialogPruefen();
        return int{'a'};
    });
    dos::Handle h = -1;
    EXPECT_EQ(dos::openFile("A:\\DISK#2", dos::kRead, h), 21);
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(abbruch, 1);
    // The two ignored keys and the 'a'.
    EXPECT_EQ(hl::keysRead(), 3);
}

}  // namespace
