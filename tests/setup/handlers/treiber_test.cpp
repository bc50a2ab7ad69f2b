// The forms Drucker and Plotter: picking a driver and its arguments, the entry lengths
// of 65 and 66 characters, Esc in the argument list, the arguments beside the field,
// the copy of the driver and its failure, and what each save writes.
#include "tests/setup/handlers/fixture.h"
#include "tests/setup/wahl.h"

namespace merida::setup::test {
namespace {

using forms::kDown;
using forms::kEnter;
using forms::kEsc;
using forms::kF10;
using forms::kF2;

class TreiberTest : public FormTest {};

// The keys of a row follow the form's own path: waehle picks the driver, kF10 opens the list of
// arguments, inDerListe picks one there, and a last kEnter closes the copy log. Where a row has
// one more kEnter, it answers a diskette question or an error box, or takes the argument already
// marked in the list.
TEST_F(TreiberTest, PickCopySave) {
    const std::string p = "C:\\MERIDA\\";
    struct Fall {
        const char* name;
        const char* form;
        // Runs after the installation is opened, so it can remove a driver or a diskette marker
        // without disturbing the setup itself.
        std::function<void()> vorher;
        std::vector<int> tasten;
        // Given separately from soll because the two are independent: a form whose driver could
        // not be copied still returns kAccepted, yet saves nothing.
        int code;
        std::optional<Gespeichert> soll;  // nothing written without
        std::vector<std::string> gezeigt;
        std::vector<std::string> nichtGezeigt;
        // Also the place where a row that set onKey clears it again, since the loop does not.
        std::function<void()> danach;
    } faelle[] = {
        {"another printer and its port", "Drucker", [] {},
         nacheinander({waehle("*DRUCKER", "24-Nadel-Drucker 180 Dpi, breit"), {kF10},
                       inDerListe("*DRUCKERPORT", "LPT2 79"), {kEnter}}),
         forms::kAccepted,
         Gespeichert{{{74, "24-Nadel-Drucker 180 Dpi, breit"}, {75, "LPT2 79"}}, true, p + "PIN24A.EXE LPT2 79"},
         {"C:\\MERIDA\\PIN24A.EXE kopiert!"}, {},
         [this] { EXPECT_EQ(read("c/MERIDA/PIN24A.EXE"), read("a/PIN24A.EXE")); }},
        {"another plotter and its port", "Plotter", [] {},
         nacheinander({waehle("*PLOTTER", "HPGL-Plotter, seriell"), {kF10}, inDerListe("*PLOTCOM", "COM2 78"),
                       {kEnter}}),
         forms::kAccepted,
         Gespeichert{{{76, "HPGL-Plotter, seriell (0.02488 mm)"}, {77, "COM2 78"}}, true, p + "HPGLPLOT.EXE COM2 78"},
         {"C:\\MERIDA\\HPGLPLOT.EXE kopiert!"}, {}, [] {}},
        {"the driver comes from DISK#2", "Plotter",
         [this] {
             // Without its marker file the diskette counts as not inserted, which forces the
             // question the row expects to see.
             fs::remove(host("a/DISK#2"));
             onKey = [this] {
                 // The marker appears only once the question is on the screen, so the copy cannot
                 // succeed without having asked.
                 if (forms::screenText(10, 14, 52).find("A:\\DISK#2") != std::string::npos) write("a/DISK#2", "");
             };
         },
         nacheinander({waehle("*PLOTTER", "HPLJIIIP im HPGL-Modus"), {kF10}, inDerListe("*PLOTLPT", "LPT1 78"),
                       {kEnter, kEnter}}),
         forms::kAccepted,
         Gespeichert{{{76, "HPLJIIIP im HPGL-Modus"}, {77, "LPT1 78"}}, true, p + "HPGLLJ.EXE LPT1 78"},
         {"Legen Sie die Diskette  A:\\DISK#2  ein.", "C:\\MERIDA\\HPGLLJ.EXE kopiert!"}, {}, [this] { onKey = nullptr; }},
        {"the driver already there counts as copied", "Drucker", [] {}, {kF10, kEnter, kEnter}, forms::kAccepted,
         Gespeichert{{}, true, p + "PCL300.EXE LPT1 79"}, {"C:\\MERIDA\\PCL300.EXE"}, {"PCL300.EXE kopiert!"},
         [] {}},
        {"Esc in the argument list asks, j", "Plotter", [] {},
         nacheinander({waehle("*PLOTTER", "POSTSCRIPT-Ausgabe"), {kF10, kDown, kEsc, 'j'}}), forms::kAborted,
         std::nullopt, {"Wollen Sie die Eingabe abbrechen [j/n] ?"}, {"MERIDA   :"},
         [] {
             // By now the field named another plotter and kDown had moved the mark in the list, so
             // text, driver and arguments are checked one by one for having gone back.
             EXPECT_EQ(plotterParameter, "DATEI 78");  // as before the form
             EXPECT_EQ(plotterTreiber, "HPGLFILE.EXE");
             EXPECT_EQ(plotterText, "HPGL in eine Datei");
         }},
        {"Esc in the argument list asks, n: back in the field, F10 opens the list again", "Plotter", [] {},
         nacheinander({waehle("*PLOTTER", "POSTSCRIPT-Ausgabe"), {kF10, kEsc, 'n', kF10, kEnter, kEnter}}),
         forms::kAccepted, Gespeichert{{{76, "POSTSCRIPT-Ausgabe"}}, true, p + "PSPLOT.EXE DATEI 78"},
         {"Wollen Sie die Eingabe abbrechen [j/n] ?", "C:\\MERIDA\\PSPLOT.EXE kopiert!"}, {}, [] {}},
        {"the driver is not on the diskette", "Drucker", [this] { fs::remove(host("a/PIN24B.EXE")); },
         nacheinander({waehle("*DRUCKER", "24-Nadel-Drucker 180 Dpi, schmal"), {kF10},
                       inDerListe("*DRUCKERPORT", "LPT1 79"), {kEnter, kEnter}}),
         forms::kAccepted, std::nullopt,
         {"Datei wurde nicht gefunden!", "Installation wurde abgebrochen!", "C:\\MERIDA\\PIN24B.EXE"},
         {"PIN24B.EXE kopiert!"},
         [this] {
             // This message is looked up with wasFlashed, apart from the texts in gezeigt, which
             // go through wasShown.
             EXPECT_TRUE(wasFlashed("Open failed"));
             EXPECT_EQ(druckerText, "HP-Laserjet/Deskjet 300 Dpi");  // the choice is not kept
             EXPECT_EQ(druckerTreiber, "PCL300.EXE");
             // A failed copy must not leave an empty or partial driver behind under its name.
             EXPECT_FALSE(exists("c/MERIDA/PIN24B.EXE"));
         }},
        {"Esc in the form Plotter", "Plotter", [] {},
         nacheinander({waehle("*PLOTTER", "HPLJIIIP im HPGL-Modus"), {kEsc, 'j'}}), forms::kAborted, std::nullopt,
         {}, {"MERIDA   :", "Plottertreiberangaben"},
         [] {
             // Esc came before kF10, so the list of arguments was never opened, and its heading is
             // among the texts that must not appear.
             EXPECT_EQ(plotterText, "HPGL in eine Datei");
             EXPECT_EQ(plotterParameter, "DATEI 78");
         }},
        {"Esc in the form", "Drucker", [] {},
         nacheinander({waehle("*DRUCKER", "HP-Laserjet/Deskjet 150 Dpi"), {kEsc, 'j'}}), forms::kAborted, std::nullopt,
         {},
         {"MERIDA   :", "Druckertreiberangaben"},
         [] { EXPECT_EQ(druckerText, "HP-Laserjet/Deskjet 300 Dpi"); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        installieren();
        oeffnen();
        // Comes after oeffnen and before lauf, so the form meets the changed files while the
        // configuration in memory is still that of the plain installation.
        f.vorher();
        EXPECT_EQ(lauf(f.form, f.tasten), f.code);
        // An empty soll becomes a null pointer, which makes pruefen check that nothing was
        // written.
        pruefen(f.soll ? &*f.soll : nullptr);
        for (const std::string& t : f.gezeigt) EXPECT_TRUE(wasShown(t)) << t;
        for (const std::string& t : f.nichtGezeigt) EXPECT_FALSE(wasShown(t)) << t;
        f.danach();
    }
}

// The arguments stand at row 1, column 66 of the form window: on entry, and after a pick.
TEST_F(TreiberTest, ArgumentsBesideTheField) {
    installieren();
    oeffnen();
    EXPECT_EQ(lauf("Drucker", nacheinander({waehle("*DRUCKER", "HP-Laserjet/Deskjet 150 Dpi"), {kF10},
                                            inDerListe("*DRUCKERPORT", "LPT3 79"), {kEnter}})),
              forms::kAccepted);
    // Guards front and back below, and makes sure they are different screens, one from the start
    // of the run and one from its end.
    ASSERT_GE(shown.size(), 8u);
    // Nine cells are compared for a text of seven, so the two blanks prove that nothing follows
    // the arguments.
    EXPECT_EQ(ausschnitt(shown.front(), 5, 66, 9), "LPT1 79  ");  // form at row 4, column 0
    EXPECT_EQ(ausschnitt(shown.back(), 5, 66, 9), "LPT3 79  ");   // the copy log after the pick
    EXPECT_EQ(druckerParameter, "LPT3 79");
}

// An entry of 65 characters is refused (" Choice list ", attribute 25), and saving the
// form then fails at the copy; one of 66 is taken, its argument section its last
// character.
TEST_F(TreiberTest, SixtyFiveCharactersRefusedSixtySixTaken) {
    // The last argument of eintrag becomes the 66th character, the one that names the argument
    // section. Here it is a blank for the first entry and "*" for the second.
    const std::string e65 = eintrag("Drucker mit 65 Zeichen", "KURZ.EXE", " "), e66 = eintrag("Drucker mit 66", "LANG.EXE", "*");
    // The cut below must take off exactly that one character. With another length the test would
    // miss the boundary it is about.
    ASSERT_EQ(e65.size(), 66u);
    const std::string kurz = e65.substr(0, 65);
    // The section headed "*" is the one the longer entry points to, so its only line, LPT3 79, is
    // the argument the save must contain.
    write("liste.cl", "*DRUCKER\r\n" + kurz + "\r\n" + e66 + "\r\n*\r\nLPT3 79\r\n");
    write("a/KURZ.EXE", "kurz");
    write("a/LANG.EXE", "lang");
    // The refused row has one kEnter more, for the box that reports the refusal.
    struct Fall { const char* text; std::vector<int> nach; std::optional<Gespeichert> soll; bool abgelehnt; } faelle[] = {
        {"Drucker mit 65", {kF10, kEnter, kEnter, kEnter}, std::nullopt, true},
        {"Drucker mit 66", {kF10, kEnter, kEnter}, Gespeichert{{{74, "Drucker mit 66"}, {75, "LPT3 79"}}, true, ""},
         false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        neuerFall();
        // KURZ.EXE is on the diskette in the refused round too, so the failure there comes from
        // the entry and not from a missing driver.
        write("a/KURZ.EXE", "kurz");
        write("a/LANG.EXE", "lang");
        installieren();
        oeffnen();
        // Replaces the usual choices with the two test entries. If this failed, the typed texts
        // would be looked up in the wrong list, hence the ASSERT.
        ASSERT_TRUE(auswahlLesen(host("liste.cl")));
        forms::Cell rahmen{}, text{};
        std::string titel;
        // Colours have to be read while the box is still on the screen, so the hook returns at
        // once unless its text is there, then keeps the title, the corner and one cell of the
        // message.
        onKey = [&] {
            if (forms::screenText(10, 14, 52).find("Druckertreiberangaben sind falsch!") == std::string::npos) return;
            titel = forms::screenText(9, 14, 52);
            rahmen = forms::screenCell(9, 14);
            text = forms::screenCell(10, 23);
        };
        // Both rounds expect kAccepted: the refusal does not show in the return code, only in what
        // is saved and shown.
        EXPECT_EQ(lauf("Drucker", tasten({ersetzen(f.text, 30), f.nach})), forms::kAccepted);
        pruefen(f.soll ? &*f.soll : nullptr);
        EXPECT_EQ(wasShown("Druckertreiberangaben sind falsch!"), f.abgelehnt);
        if (f.abgelehnt) {
            // The title is centred in the 52 columns read: its 13 characters leave 39, of which 19
            // stand to the left.
            EXPECT_EQ(titel.find(" Choice list "), 19u) << titel;
            EXPECT_EQ(rahmen, (forms::Cell{201, 25}));
            EXPECT_EQ(text.attr, 25);
            EXPECT_TRUE(wasShown("Datei wurde nicht gefunden!"));
            EXPECT_FALSE(exists("c/MERIDA/KURZ.EXE"));
        } else {
            EXPECT_EQ(read("c/MERIDA/LANG.EXE"), "lang");
            // The line breaks on both sides make this a match of the whole line, so nothing may
            // stand before the path or after the argument.
            EXPECT_NE(read("c/MERIDA/MERIDA.BAT").find("\r\nC:\\MERIDA\\LANG.EXE LPT3 79\r\n"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace merida::setup::test
