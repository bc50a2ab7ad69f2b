// The critical-error dialogue on a real device fault of the DOS layer: drive A: is
// mapped to a folder that does not exist (an empty floppy drive).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/dos/critical.h"
#include "platform/dos/faults.h"
#include "platform/dos/files.h"
#include "platform/forms/headless.h"
#include "platform/text/cp437.h"
#include "setup/messages/fehler.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;
namespace dos = merida::dos;
namespace fs = std::filesystem;
using namespace merida::setup;

namespace {

// Runs the dialogue from inside real file operations rather than calling it directly. The fixture
// maps drive A: to a missing folder and installs kritischerFehler as the DOS layer's handler, so a
// device fault opens the box in the middle of the call. The answer goes back to that same call: W
// tries it again, A makes it return the device code plus 19. Handler and drive mapping belong to
// the whole process, so TearDown puts back the handler and removes the mapping of A:.
class LeeresLaufwerk : public ::testing::Test {
protected:
    fs::path dir, laufwerk;
    dos::CriticalHandler vorher = nullptr;
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("merida-kritisch-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Only named here, not created: the missing folder is what makes the drive report "not
        // ready". It lies inside dir, so TearDown also removes it when a test has created it.
        laufwerk = dir / "floppy";
        setenv("MERIDA_DRIVE_A", laufwerk.c_str(), 1);
        hl::start(25);
        vorher = dos::setCriticalHandler(kritischerFehler);
    }
    void TearDown() override {
        dos::setCriticalHandler(vorher);
        unsetenv("MERIDA_DRIVE_A");
        fs::remove_all(dir);
    }
    // Called from onWait, the moment at which the box is on the screen and waits for an answer.
    static void dialogPruefen() {
        int top = 9, left = 14;  // 5 x 50 error box on 80 x 25
        EXPECT_EQ(forms::screenCell(top, left), (forms::Cell{201, 24}));
        EXPECT_EQ(forms::screenText(top, left + (52 - 8) / 2, 8), " Fehler ");
        EXPECT_EQ(forms::screenText(top + 1, left + (52 - 11) / 2, 11), "Laufwerk A:");
        std::string bereit(std::string_view("Gerät nicht bereit"_cp));
        EXPECT_EQ(forms::screenText(top + 2, left + (52 - 18) / 2, 18), bereit);
        EXPECT_EQ(forms::screenText(top + 4, left + (52 - 33) / 2, 33), "Wiederholen oder Abbrechen? (W/A)");
    }
};

TEST_F(LeeresLaufwerk, WRetriesUntilTheDiskIsIn) {
    int dialoge = 0;
    hl::onWait([&] {
        ++dialoge;
        dialogPruefen();
        // The first W meets a drive that is still empty and must bring the dialogue back. The file
        // is created along with the folder, since a ready drive without it would still fail the
        // open.
        if (dialoge == 2) {  // the user puts the diskette in, then answers W
            fs::create_directories(laufwerk);
            std::ofstream(laufwerk / "DISK#2") << "x";
        }
        return int{dialoge == 1 ? 'W' : 'w'};
    });
    dos::Handle h = -1;
    // One call covers both dialogues; the repeats happen inside it, and the caller sees only the
    // final 0.
    EXPECT_EQ(dos::openFile("A:\\DISK#2", dos::kRead, h), 0);
    EXPECT_EQ(dialoge, 2);
    EXPECT_TRUE(forms::windowStack().empty());
    dos::closeFile(h);
}

TEST_F(LeeresLaufwerk, AFailsTheOperationWithErrorValue21) {
    int dialoge = 0;
    hl::feedKeys({'x', forms::kEnter});  // ignored
    hl::onWait([&] {
        ++dialoge;
        dialogPruefen();
        return int{'a'};
    });
    dos::Handle h = -1;
    // "Gerät nicht bereit" is device code 2, and 2 + 19 = 21.
    EXPECT_EQ(dos::openFile("A:\\DISK#2", dos::kRead, h), 21);
    EXPECT_EQ(dialoge, 1);
    // The two ignored keys and the 'a' from the callback.
    EXPECT_EQ(hl::keysRead(), 3);
}

// Other device faults of the layer on drive C: (through its fault seam): their text in
// row 2 and, after "A", the error value code + 19 from the failed operation.
TEST_F(LeeresLaufwerk, DeviceFaultsShowTheirTextAndFailWithCodePlus19) {
    fs::create_directories(dir / "c");
    std::ofstream(dir / "c" / "DATEI.TXT") << "abc";
    // C: is a real folder with a real file, so the injected fault is the only reason for an
    // operation to fail.
    setenv("MERIDA_DRIVE_C", (dir / "c").c_str(), 1);
    struct Fall { dos::FaultOp op; int fehler; const char* text; int wert; };
    // The values follow from the device codes: 0 + 19 = 19, 11 + 19 = 30 and 10 + 19 = 29.
    const Fall faelle[] = {
        {dos::FaultOp::Create, EROFS, "Diskette schreibgeschützt", 19},
        {dos::FaultOp::Read, EIO, "Lese Fehler", 30},
        {dos::FaultOp::Write, EIO, "Schreib Fehler", 29},
    };
    for (const Fall& f : faelle) {
        std::string zeile1, zeile2;
        hl::onWait([&] {
            zeile1 = forms::screenText(10, 14 + (52 - 11) / 2, 11);
            // Converted before measuring, because the centring counts cells: "Diskette
            // schreibgeschützt" has 25, so it starts at 14 + (52 - 25) / 2 = column 27.
            std::string t = merida::text::fromUtf8(f.text);
            zeile2 = forms::screenText(11, 14 + (52 - static_cast<int>(t.size())) / 2, static_cast<int>(t.size()));
            return int{'A'};
        });
        dos::clearFaults();
        dos::injectFault(f.op, 1, f.fehler, "DATEI");
        dos::Handle h = -1;
        int r = 0;
        if (f.op == dos::FaultOp::Create) {
            r = dos::createFile("C:\\DATEI.TXT", h);
        } else {
            // The fault is tied to the read or write, so the open before it has to succeed;
            // without a valid handle the rest of the pass would mean nothing.
            ASSERT_EQ(dos::openFile("C:\\DATEI.TXT", f.op == dos::FaultOp::Read ? dos::kRead : dos::kWrite, h), 0);
            char puffer[3] = {'x', 'y', 'z'};
            std::size_t n = 0;
            r = f.op == dos::FaultOp::Read ? dos::readFile(h, puffer, 3, n) : dos::writeFile(h, puffer, 3, n);
            dos::closeFile(h);
        }
        EXPECT_EQ(r, f.wert) << f.text;
        EXPECT_EQ(zeile1, "Laufwerk C:") << f.text;
        EXPECT_EQ(zeile2, merida::text::fromUtf8(f.text)) << f.text;
    }
    dos::clearFaults();
    // TearDown removes only the mapping of A:, so the one for C: is removed here.
    unsetenv("MERIDA_DRIVE_C");
}

}  // namespace
