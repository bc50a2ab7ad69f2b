// A form that ends without its own save (Esc, a refused entry, a failed or abandoned
// copy) leaves the configuration as it found it: the next save of another form, one
// that works on the variables without reading MR40.PAR, writes nothing of it.
#include "tests/setup/handlers/fixture.h"

namespace merida::setup::test {
namespace {

using forms::kEnter;
using forms::kEsc;
using forms::kF10;
using forms::kF2;
using forms::kTab;

// Each case leaves one form without its own save, checks that nothing was written, then saves a
// second, unrelated form and compares the files with the untouched installation. The configuration
// variables are state shared by all the forms, so a value left behind by the first form would only
// show up in the files through the second save. The cases come from two tables that run through
// one loop. Each pass builds a new installation and loads it before the case's own preparation
// runs.
class VerworfenTest : public FormTest {};

const std::string kP = "C:\\MERIDA\\";

TEST_F(VerworfenTest, TheNextSaveWritesOnlyWhatWasSaved) {
    // The save after the form: the printer (or, after a printer case, the plotter) saved
    // again as it is, which must change no line of MR40.PAR.
    const std::vector<int> druckerSpeichern = {kF10, kEnter, kEnter};
    // vorher runs after the installation is loaded and before the first form opens. danach is
    // always another form than the abandoned one, because saving the same form again would write
    // its own fields. batZeile is the batch line expected at the end; in the Drucker cases it is
    // the printer's line although the plotter is saved, since that is the line the abandoned entry
    // could have spoilt.
    struct Fall {
        const char* name;
        const char* form;
        std::function<void()> vorher;
        std::vector<int> tasten;
        const char* danach;  // the form saved afterwards
        std::string batZeile;
    } faelle[] = {
        {"Grafik: a text the list does not know, refused, its copy failed", "Grafik", [] {},
         {'X', kF10, kEnter, kEnter, kEnter}, "Drucker", kP + "PCL300.EXE LPT1 79"},
        {"Grafik: Super-VGA, Esc at the diskette prompt", "Grafik",
         [this] {
             // Both files go from the folder behind drive A:, so the copy for Super-VGA stops at
             // the diskette prompt and the kEsc after kF10 answers it.
             fs::remove(host("a/DISK#2"));
             fs::remove(host("a/SVGA.BGI"));
         },
         tasten({ersetzen("Super-VGA", 50), {kF10, kEsc, kEnter}}), "Plotter", kP + "HPGLFILE.EXE DATEI 78"},
        {"Grafik: a pick left with Esc", "Grafik", [] {}, tasten({ersetzen("CGA", 50), {kTab, kEsc, 'j'}}),
         "Drucker", kP + "PCL300.EXE LPT1 79"},
        {"Drucker: a pick left with Esc", "Drucker", [] {},
         tasten({ersetzen("24-Nadel-Drucker 180 Dpi, schmal", 50), {kTab, kEnter, kEsc, 'j'}}), "Plotter",
         kP + "PCL300.EXE LPT1 79"},
        {"Drucker: Esc in the argument list", "Drucker", [] {},
         tasten({ersetzen("9-Nadel-Drucker EPSON-kompatibel", 50), {kF10, kEsc, 'j'}}), "Plotter",
         kP + "PCL300.EXE LPT1 79"},
        {"Drucker: the driver not on the diskette", "Drucker", [this] { fs::remove(host("a/PIN24B.EXE")); },
         tasten({ersetzen("24-Nadel-Drucker 180 Dpi, schmal", 50), {kF10, kEnter, kEnter, kEnter}}),
         "Plotter", kP + "PCL300.EXE LPT1 79"},
        {"Plotter: Esc in the argument list", "Plotter", [] {},
         tasten({ersetzen("POSTSCRIPT-Ausgabe", 50), {kF10, kEsc, 'j'}}), "Drucker", kP + "HPGLFILE.EXE DATEI 78"},
        {"Eingabehilfe: the tablet's .def missing", "Eingabehilfe", [this] { fs::remove(host("a/TAB1212.def")); },
         tasten({ersetzen("Digitalisiertablett A4", 50), {kF10, kEnter, kEnter}}), "Drucker",
         kP + "PCL300.EXE LPT1 79"},
        {"Speicherverw: EMS, its program not on the diskette", "Speicherverw",
         [this] { fs::remove(host("a/MR40EMS.EXE")); }, {'j', kF10, kEnter, kEnter}, "Drucker",
         kP + "MR40.EXE %1 %2"},
        {"Verzeichnis: typed and left with Esc", "Verzeichnis", [] {},
         tasten({ersetzen("C:\\ANDERS"), {kTab}, ersetzen("C:\\TEMP"), {kEsc, 'j'}}), "Drucker",
         kP + "PCL300.EXE LPT1 79"},
        {"Zchgsize: typed and left with Esc", "Zchgsize", [] {}, tasten({ersetzen("5000", 6), {kEsc, 'j'}}),
         "Drucker", kP + "PCL300.EXE LPT1 79"},
        {"Pagesize: out of range, then Esc", "Pagesize", [] {}, tasten({ersetzen("5", 6), {kF10, kEnter, kEsc}}),
         "Drucker", kP + "PCL300.EXE LPT1 79"},
        {"Aspekt: typed and left with Esc", "Aspekt", [] {}, tasten({ersetzen("6000", 6), {kEsc, 'j'}}),
         "Drucker", kP + "PCL300.EXE LPT1 79"},
        {"Ebenenfarbe: typed and left with Esc", "Ebenenfarbe", [] {},
         tasten({ersetzen(" 4 rot", 20), {kEsc, 'j'}}), "Drucker", kP + "PCL300.EXE LPT1 79"},
        {"Linientypen: changed and left with Esc", "Linientypen", [] {}, {'j', kEsc, 'j'}, "Drucker",
         kP + "PCL300.EXE LPT1 79"},
    };
    // Sizes of their own in MR40.PAR (not the adapter's defaults), loaded again.
    auto eigeneGroessen = [this] {
        parZeile(22, "2000");
        parZeile(23, "300");
        parZeile(24, "9000");
        // The loop has already loaded the installed values. Without loading again, the variables
        // would still hold 1500, 200 and 10000, and the second save would write those over the
        // lines just set.
        oeffnen();
    };
    // A table of its own, as its cases need eigeneGroessen. kEnter passes the path question. An
    // untouched form ends on kEsc alone, while the third case has typed 'j' and so needs a second
    // 'j' to confirm leaving.
    const Fall erstinstallation[] = {
        {"finst: Esc at its path question", "finst", eigeneGroessen, {kEsc}, "Drucker", kP + "PCL300.EXE LPT1 79"},
        {"finst: Esc on the form", "finst", eigeneGroessen, {kEnter, kEsc}, "Drucker", kP + "PCL300.EXE LPT1 79"},
        {"finst: typed, Esc on the form", "finst", eigeneGroessen, {kEnter, 'j', kEsc, 'j'}, "Drucker",
         kP + "PCL300.EXE LPT1 79"},
    };
    // Pointers only: both tables outlive the loop, and no case with its function and key list is
    // copied.
    std::vector<const Fall*> alle;
    for (const Fall& f : faelle) alle.push_back(&f);
    for (const Fall& f : erstinstallation) alle.push_back(&f);
    for (const Fall* fall : alle) {
        const Fall& f = *fall;
        SCOPED_TRACE(f.name);
        neuerFall();
        installieren();
        oeffnen();
        // This has to follow installieren(), since parZeile changes a line of the MR40.PAR written
        // there.
        f.vorher();
        lauf(f.form, f.tasten);
        // Checked before the second save, while a write can still only come from the abandoned
        // form.
        nichtsGeschrieben();
        // The same three keys save the printer or the plotter. If this save were not accepted, the
        // comparison below would say nothing about leftover values.
        EXPECT_EQ(lauf(f.danach, druckerSpeichern), forms::kAccepted);
        const Gespeichert soll{{}, true, f.batZeile};
        pruefen(&soll);
    }
}

}  // namespace
}  // namespace merida::setup::test
