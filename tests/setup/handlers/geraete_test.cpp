// The forms Eingabehilfe, Grafik and Speicherverw: the files each choice copies (the
// tablet's two, none for a mouse, the adapter's driver with its extra file, the EMS
// variant from its two diskettes), the adapter's default set on saving, the refusal of
// an unknown adapter, a copy that fails, Esc, and what each save writes.
#include "tests/setup/handlers/fixture.h"
#include "tests/setup/wahl.h"

namespace merida::setup::test {
namespace {

using forms::kDown;
using forms::kEnter;
using forms::kEsc;
using forms::kF10;
using forms::kF2;
using forms::kUp;

class GeraeteTest : public FormTest {};

// It ends in a backslash, so a file name can be appended directly when a row builds the command
// line it expects.
const std::string kP = "C:\\MERIDA\\";

// A row is one run of a form on a fresh installation. Its keys drive the form, then the saved
// files, the copy log, the directory contents, the screen texts and the row's own checks are
// compared in turn. A failing row does not stop the others, because the checks in the loop are
// EXPECTs.
TEST_F(GeraeteTest, CopiesWhatTheChoiceNeedsAndSaves) {
    // Entry 78 is expected to hold the full text of the adapter, double space included, while
    // waehle is given only its beginning.
    const std::string hercules = "Hercules 720x348  monochrom";
    struct Fall {
        const char* name;
        const char* form;
        std::function<void()> vorher;  // after the installation, before the form
        // A second-to-last key of kEsc makes the loop expect an aborted form, so the end of this
        // list also decides the expected return code.
        std::vector<int> tasten;
        // Left empty when the form must write nothing, which includes a form that was accepted but
        // whose copy failed.
        std::optional<Gespeichert> soll;
        // These must also be exactly the files that are new in the program directory, so a file
        // that was there before does not belong here even if the log names it.
        std::vector<std::string> kopiert;  // files the log shows copied, in order
        std::vector<std::string> gezeigt, nichtGezeigt;
        // Runs after the common checks, for what only this row can tell, such as the variables the
        // form left behind.
        std::function<void()> danach;
    } faelle[] = {
        {"a tablet: its program, then its .def", "Eingabehilfe", [] {},
         nacheinander({waehle("*ZEIGE", "Digitalisiertablett A4"), {kF10, kEnter}}),
         Gespeichert{{{73, "Digitalisiertablett A4 (12 x 12 Zoll)"}}, true,
                     kP + "TABMR40.exe -p=" + kP + "TAB1212.int -t=" + kP + "TAB1212.def "},
         {"TABMR40.EXE", "TAB1212.def"}, {}, {}, [] {}},
        {"a tablet whose program is there already", "Eingabehilfe",
         [this] { write("c/MERIDA/TABMR40.EXE", "schon da"); },
         nacheinander({waehle("*ZEIGE", "Digitalisiertablett A3"), {kF10, kEnter}}),
         Gespeichert{{{73, "Digitalisiertablett A3 (18 x 12 Zoll)"}}, true, ""}, {"TAB1812.def"},
         {"C:\\MERIDA\\TABMR40.EXE"}, {"TABMR40.EXE kopiert!"},
         [this] { EXPECT_EQ(read("c/MERIDA/TABMR40.EXE"), "schon da"); }},
        {"the tablet's .def missing: nothing saved", "Eingabehilfe", [this] { fs::remove(host("a/TAB1212.def")); },
         nacheinander({waehle("*ZEIGE", "Digitalisiertablett A4"), {kF10, kEnter, kEnter}}), std::nullopt,
         {"TABMR40.EXE"},
         {"Datei wurde nicht gefunden!", "Installation wurde abgebrochen!"}, {},
         [] {
             // TABMR40.EXE was copied before the .def was missed and stays in the directory, as
             // the row's list of copied files demands. Only the choice goes back.
             EXPECT_EQ(eingabeText, "Maus (seriell, 2 Tasten)");  // the choice is not kept
             EXPECT_EQ(tablettName, "");
         }},
        {"a mouse: no copy log", "Eingabehilfe", [] {},
         nacheinander({waehle("*ZEIGE", "Maus (seriell, 3 Tasten)"), {kF10}}),
         Gespeichert{{{73, "Maus (seriell, 3 Tasten)"}}, true, ""}, {}, {}, {"MERIDA   :"},
         [this] { EXPECT_EQ(read("c/MERIDA/MERIDA.BAT").find("TABMR40"), std::string::npos); }},
        {"Hercules: HERC.BGI and 14x9.FON, the adapter's set and aspect", "Grafik", [] {},
         nacheinander({waehle("*GRAFIK", "Hercules"), {kF10, kEnter}}),
         Gespeichert{{{6, "HERC"}, {7, "00"}, {8, "15"}, {9, "9"}, {10, "14"}, {11, "1"}, {12, "25"}, {15, "0"},
                      {16, "1"}, {17, "1"}, {18, "0"}, {24, "7500"}, {78, hercules}},
                     true, ""},
         {"HERC.BGI", "14x9.FON"}, {}, {}, [] { EXPECT_EQ(aspekt, "7500"); }},
        {"TIGA: TIGA.BGI and PRIMGRAF.RLM", "Grafik", [] {},
         nacheinander({waehle("*GRAFIK", "TIGA"), {kF10, kEnter}}),
         Gespeichert{{{6, "TIGA"}, {7, "00"}, {12, "64"}, {78, "TIGA     1280x1024 Grafikprozessor"}}, true, ""},
         {"TIGA.BGI", "PRIMGRAF.RLM"}, {}, {"14x9.FON"}, [] {}},
        {"HGSC: HGSC.BGI and PRIMGRAF.RLM", "Grafik", [] {},
         nacheinander({waehle("*GRAFIK", "HGSC"), {kF10, kEnter}}),
         Gespeichert{{{6, "HGSC"}, {7, "00"}, {12, "48"}, {78, "HGSC     1024x768  Grafikprozessor"}}, true, ""},
         {"HGSC.BGI", "PRIMGRAF.RLM"}, {}, {}, [] {}},
        {"the same adapter again resets the aspect", "Grafik", [this] { parZeile(24, "9000"); }, {kF10, kEnter},
         Gespeichert{{{24, "10000"}}, true, ""}, {}, {"C:\\MERIDA\\EGAVGA.BGI"}, {}, [] {}},
        {"an unknown adapter is refused and its save fails", "Grafik", [] {},
         tasten({ersetzen("XYZ", 50), {kF10, kEnter, kEnter, kEnter}}), std::nullopt, {},
         {"Grafiktreiberangaben sind falsch!", "Datei wurde nicht gefunden!", "Installation wurde abgebrochen!"},
         {"C:\\MERIDA\\.BGI"}, [] { EXPECT_EQ(grafikText, kVga); }},
        {"the second file missing: nothing saved", "Grafik", [this] { fs::remove(host("a/14x9.FON")); },
         nacheinander({waehle("*GRAFIK", "Hercules"), {kF10, kEnter, kEnter}}), std::nullopt, {"HERC.BGI"},
         {"Datei wurde nicht gefunden!", "Installation wurde abgebrochen!"}, {},
         [] {
             EXPECT_EQ(grafikText, kVga);  // the choice is not kept
             EXPECT_EQ(grafikTreiber, "EGAVGA");
         }},
        {"EMS: MR40EMS.EXE from DISK#5, MR40EMS.OVR from DISK#6", "Speicherverw",
         [this] {
             // With both marker files gone from drive A the copy has to ask for each diskette. The
             // two questions explain the two kEnter this row has beyond the single one that
             // follows a plain copy.
             fs::remove(host("a/DISK#5"));
             fs::remove(host("a/DISK#6"));
             // The hook looks at the screen while a key is wanted and creates the marker before
             // that key is handled, so the kEnter answering the question finds its diskette.
             onKey = [this] {  // the user puts in the diskette asked for
                 // Only the diskette named on the screen is put in. Creating both at once would
                 // let the second file be copied without its question.
                 for (const char* d : {"DISK#5", "DISK#6"})
                     if (forms::screenText(10, 14, 52).find(std::string("A:\\") + d) != std::string::npos)
                         write(std::string("a/") + d, "");
             };
         },
         {'j', kF10, kEnter, kEnter, kEnter},
         Gespeichert{{{79, "MR40EMS.EXE"}}, true, kP + "MR40EMS.EXE %1 %2"}, {"MR40EMS.EXE", "MR40EMS.OVR"},
         {"Legen Sie die Diskette  A:\\DISK#5  ein.", "Legen Sie die Diskette  A:\\DISK#6  ein."}, {},
         [] { EXPECT_EQ(cadProgramm, "MR40EMS.EXE"); }},
        {"back to the plain program: MR40.EXE from DISK#3", "Speicherverw",
         [this] {
             // The configuration was opened before this function runs, still with the plain
             // program, so the changed entry counts only once oeffnen has run again below.
             parZeile(79, "MR40EMS.EXE");
             pfadBekannt = 0;  // read the file again, now with EMS
             oeffnen();
             // Only the .EXE is taken away. MR40.OVR is still there, so the log must name it
             // without the word that marks a copied file.
             fs::remove(host("c/MERIDA/MR40.EXE"));
         },
         {'n', kF10, kEnter}, Gespeichert{{{79, "MR40.EXE"}}, true, kP + "MR40.EXE %1 %2"}, {"MR40.EXE"}, {"C:\\MERIDA\\MR40.OVR"},
         {"MR40.OVR kopiert!"}, [this] { EXPECT_EQ(zeilen(read("c/MERIDA/MR40.PAR"))[79], "MR40.EXE"); }},
        {"Esc in Eingabehilfe", "Eingabehilfe", [] {},
         nacheinander({waehle("*ZEIGE", "Digitalisiertablett A4"), {kEsc, 'j'}}), std::nullopt, {}, {},
         {"MERIDA   :"}, [] { EXPECT_EQ(eingabeText, "Maus (seriell, 2 Tasten)"); }},
        {"Esc in Grafik", "Grafik", [] {}, nacheinander({waehle("*GRAFIK", "EGA Mono"), {kEsc, 'j'}}), std::nullopt, {},
         {}, {"MERIDA   :"},
         [] { EXPECT_EQ(grafikTreiber, "EGAVGA"); }},
        {"Esc in Speicherverw", "Speicherverw", [] {}, {'j', kEsc, 'j'}, std::nullopt, {}, {}, {"MERIDA   :"},
         [] { EXPECT_FALSE(emsNutzen); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The order matters: the row's changes come after the installation is opened, and the
        // directory is listed after those changes but before the form runs.
        neuerFall();
        installieren();
        oeffnen();
        f.vorher();
        // Taken after the row's preparation, so that its changes count as the starting state. A
        // TABMR40.EXE put there by the row is not new afterwards, while an MR40.EXE it removed is
        // new when the form copies it back.
        std::set<std::string> vorher;
        for (const auto& e : fs::directory_iterator(host("c/MERIDA"))) vorher.insert(e.path().filename().string());
        int code = lauf(f.form, f.tasten);
        // {kEsc, 'j'} has kEsc second to last and expects kAborted; {'n', kF10, kEnter} has kF10
        // there and expects kAccepted. A failed copy still ends as accepted. The size test keeps
        // the unsigned index from wrapping on a list of one key.
        EXPECT_EQ(code, f.tasten.size() > 1 && f.tasten[f.tasten.size() - 2] == kEsc ? forms::kAborted : forms::kAccepted);
        // A null pointer asks for the opposite check, that nothing was saved.
        pruefen(f.soll ? &*f.soll : nullptr);
        // the files copied are those of the log, in its order, byte for byte
        std::string log;
        // The last screen with the log heading wins, as earlier ones can date from before the
        // later files were copied. Without such a screen log stays empty, which suits only rows
        // that copy nothing.
        for (const auto& s : shown) log = s.find("MERIDA   :") != std::string::npos ? s : log;
        std::size_t nach = 0;
        for (const std::string& d : f.kopiert) {
            // The suffix is part of the search because the log also names files that were already
            // there, without it.
            std::size_t p = log.find("C:\\MERIDA\\" + d + " kopiert!");
            EXPECT_NE(p, std::string::npos) << d << "\n" << log;
            // Positions in the log must not go backwards, which proves the order. A file that is
            // not found sets nach to npos, so files found after it fail here too.
            EXPECT_GE(p, nach) << d;
            nach = p;
            EXPECT_EQ(read("c/MERIDA/" + d), read("a/" + d)) << d;
        }
        std::set<std::string> neu;
        for (const auto& e : fs::directory_iterator(host("c/MERIDA")))
            if (!vorher.count(e.path().filename().string()) && e.path().filename() != "SETUP.LOG")  // the log of the copy
                neu.insert(e.path().filename().string());
        // Equality works both ways: a file copied but not listed fails as well as one listed but
        // absent. For a row with no copies it demands that no new file appears.
        EXPECT_EQ(neu, std::set<std::string>(f.kopiert.begin(), f.kopiert.end()));
        for (const std::string& t : f.gezeigt) EXPECT_TRUE(wasShown(t)) << t;
        for (const std::string& t : f.nichtGezeigt) EXPECT_FALSE(wasShown(t)) << t;
        f.danach();
        // Keeps the diskette hook of one row from acting in the next.
        onKey = nullptr;
    }
}

// A tablet installation changed to a mouse: the batch file loses its tablet line.
TEST_F(GeraeteTest, FromATabletToAMouse) {
    // The function sets the variables the installation is written from, so the test starts from
    // files that already describe a tablet.
    installieren(kVga, [] {
        eingabeText = "Digitalisiertablett A1 (36 x 24 Zoll)";
        tablettName = "TAB3624";
    });
    // Without a tablet line in the starting file the last check of this test would pass without
    // proving anything.
    ASSERT_NE(batVorher.find("TAB3624.def"), std::string::npos);
    oeffnen();
    EXPECT_EQ(tablettName, "TAB3624");
    // No kEnter follows kF10, because a mouse copies nothing and so leaves no copy log to close.
    EXPECT_EQ(lauf("Eingabehilfe", nacheinander({waehle("*ZEIGE", "Maus (seriell, 2 Tasten)"), {kF10}})),
              forms::kAccepted);
    const Gespeichert soll{{{73, "Maus (seriell, 2 Tasten)"}}, true, ""};
    pruefen(&soll);
    EXPECT_EQ(read("c/MERIDA/MERIDA.BAT").find("TABMR40"), std::string::npos);
}

// Each form that works on the opened configuration shows it on entry (form windows
// from setup.vvd: the field's screen row and column).
TEST_F(GeraeteTest, EachFormShowsTheOpenedConfiguration) {
    // EMS is switched on so that Speicherverw has a "j" to show.
    installieren(kVga, [] { emsNutzen = true; });
    oeffnen();
    // The texts end in a space where the field is wider than the value, so a longer value with the
    // same beginning fails. The directory form has two rows because it shows two paths.
    struct Fall { const char* form; int zeile, spalte; std::string text; } faelle[] = {
        {"Drucker", 5, 11, "HP-Laserjet/Deskjet 300 Dpi "},
        {"Plotter", 5, 11, "HPGL in eine Datei "},
        {"Eingabehilfe", 6, 23, "Maus (seriell, 2 Tasten) "},
        {"Grafik", 6, 20, kVga + " "},
        {"Speicherverw", 7, 50, "j"},
        {"Verzeichnis", 6, 20, "C:\\MERIDA\\ "},
        {"Verzeichnis", 7, 20, "C:\\MERIDA\\ "},
    };
    for (const Fall& f : faelle) {
        // kEsc alone is enough here; the question that needs a 'j' belongs to a form whose entry
        // was changed.
        EXPECT_EQ(lauf(f.form, {kEsc}), forms::kAborted) << f.form;
        ASSERT_FALSE(shown.empty());
        // The first screen shows the form before the key acts. The length of the text sets how
        // much is cut out: for the mouse, 25 cells of screen row 6 from column 23.
        EXPECT_EQ(ausschnitt(shown.front(), f.zeile, f.spalte, static_cast<int>(f.text.size())), f.text) << f.form;
    }
    // One check after the whole loop covers all the forms: looking at them and leaving with Esc
    // must not write.
    pruefen(nullptr);
}

}  // namespace
}  // namespace merida::setup::test
