// Saves from every kind of form with a write failing in the middle, through the DOS
// layer's fault seam in the form of MERIDA_DOS_FAULTS: no file is left under a
// temporary name, MR40.PAR and MERIDA.BAT are each either as before or complete, and a
// batch file written without its parameter file is told to the user.
#include "tests/setup/handlers/fixture.h"
#include "setup/engine/kopieren.h"
#include "setup/handlers/speichern.h"
#include "tests/setup/wahl.h"

namespace merida::setup::test {
namespace {

using forms::kDown;
using forms::kEnter;
using forms::kF10;
using forms::kF2;
using forms::kTab;
using forms::kUp;

class SpeichernTest : public FormTest {};

const std::string kWarnung(kNurBatch);

TEST_F(SpeichernTest, AWriteFailingInTheMiddleOfASave) {
    struct Form {
        const char* name;
        std::vector<int> tasten;
        bool batch;  // the form writes MERIDA.BAT
    } formen[] = {
        {"Drucker", nacheinander({waehle("*DRUCKER", "HP-Laserjet/Deskjet 150 Dpi"), {kF10, kEnter}}), true},
        {"Grafik", nacheinander({waehle("*GRAFIK", "EGA Mono"), {kF10}}), true},
        {"Eingabehilfe", nacheinander({waehle("*ZEIGE", "Maus (seriell, 3 Tasten)"), {kF10}}), true},
        {"Verzeichnis", tasten({{kTab}, ersetzen("C:\\TEMP"), {kF10}}), true},
        {"Aspekt", tasten({ersetzen("9000", 6), {kF10}}), true},
        {"Linientypen", {'n', kF10}, true},
        {"Zchgsize", tasten({ersetzen("2000", 6), {kF10}}), false},
        {"Ebenenfarbe", tasten({ersetzen(" 4 rot", 20), {kF10}}), false},
    };
    struct Fehler {
        const char* faults;
        bool batNeu;    // MERIDA.BAT replaced (for a form that writes it)
        bool warnung;   // the two files disagree, and the user is told
    } fehler[] = {
        {"write:40:EIO:MR40.$$$", true, true},      // MR40.PAR at its 40th line, after MERIDA.BAT
        {"write:20:ENOSPC:MR40.$$$", true, true},   // the disk full there
        {"write:1:EIO:MERIDA.$$$", false, false},   // MERIDA.BAT itself
        {"write:1:ENOSPC:MERIDA.$$$", false, false},
        {"commit:1:EIO:MR40.$$$", true, true},      // MR40.PAR complete but not on the disk
        {"rename:1:EIO:MERIDA.$$$", false, false},  // MERIDA.BAT taking its place
    };
    for (const Form& form : formen) {
        for (const Fehler& f : fehler) {
            SCOPED_TRACE(std::string(form.name) + " " + f.faults);
            neuerFall();
            installieren();
            oeffnen();
            ASSERT_EQ(dos::injectFaults(f.faults), "");
            lauf(form.name, form.tasten);
            dos::clearFaults();
            EXPECT_EQ(temporaere(), std::vector<std::string>{});
            // each file as before or complete: the parameter file has its 79 lines
            std::string par = read("c/MERIDA/MR40.PAR");
            zeilen(par);
            bool parFehler = std::string(f.faults).find("MR40") != std::string::npos;
            bool batFehler = !parFehler;
            if (!form.batch && batFehler) {  // the fault is never met: saved as always
                EXPECT_TRUE(parErsetzt());
                EXPECT_FALSE(batErsetzt());
                continue;
            }
            // the parameter file failed, or was never written after a failed batch file
            EXPECT_EQ(par, parVorher);
            EXPECT_FALSE(parErsetzt());
            EXPECT_EQ(batErsetzt(), form.batch && f.batNeu);
            if (!batErsetzt()) {
                EXPECT_EQ(read("c/MERIDA/MERIDA.BAT"), batVorher);
            } else {
                EXPECT_EQ(read("c/MERIDA/MERIDA.BAT").rfind("@ECHO OFF\r\n", 0), 0u);
                EXPECT_EQ(read("c/MERIDA/MERIDA.BAT").substr(read("c/MERIDA/MERIDA.BAT").size() - 23),
                          "C:\\MERIDA\\ENTLADE.EXE\r\n");
            }
            EXPECT_EQ(wasShown(kWarnung), form.batch && f.warnung);
            EXPECT_TRUE(wasShown(" Fehler ") || wasShown("Zugriff auf die Datei wurde verweigert!"));
        }
    }
}

// A write failing while the driver is copied: the copy fails, nothing of it is left,
// and nothing is saved.
TEST_F(SpeichernTest, AFailedCopyLeavesNothing) {
    for (const char* faults : {"write:1:EIO:00000000", "write:1:ENOSPC:00000000", "rename:1:EIO:00000000"}) {
        SCOPED_TRACE(faults);
        neuerFall();
        installieren();
        oeffnen();
        ASSERT_EQ(dos::injectFaults(faults), "");
        lauf("Drucker", nacheinander({waehle("*DRUCKER", "24-Nadel-Drucker 180 Dpi, breit"), {kF10, kEnter}}));
        dos::clearFaults();
        pruefen(nullptr);
        EXPECT_TRUE(wasShown("C:\\MERIDA\\PIN24A.EXE"));  // the copy of that driver started
        EXPECT_FALSE(wasShown(kNichtGefunden));
        EXPECT_FALSE(exists("c/MERIDA/PIN24A.EXE"));
        EXPECT_TRUE(wasShown("Installation wurde abgebrochen!"));
    }
}

}  // namespace
}  // namespace merida::setup::test
