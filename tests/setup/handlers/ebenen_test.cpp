// The forms Ebenenfarbe and Linientypen: the 16 layers as a fresh installation shows
// them, one colour picked with F2, a line type typed, texts from the file longer than
// their fields, the status line, the line-type flag, and Esc.
#include "tests/setup/handlers/fixture.h"

namespace merida::setup::test {
namespace {

using forms::kEnter;
using forms::kEsc;
using forms::kF10;
using forms::kF2;
using forms::kHome;
using forms::kTab;

class EbenenTest : public FormTest {};

// The keys that move from the first field to field n of the form.
std::vector<int> zuFeld(int n) { return std::vector<int>(static_cast<std::size_t>(n), kTab); }

TEST_F(EbenenTest, ColoursAndLineTypes) {
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::vector<int> tasten;
        std::optional<Gespeichert> soll;
        Zeilen ganz;  // lines of the file afterwards, checked whole
    } faelle[] = {
        {"the defaults written back unchanged", [] {}, {kF10}, Gespeichert{{}, false, ""}, {}},
        {"layer 16 picked as \" 1 blau\"", [] {}, tasten({zuFeld(30), {kF2, kHome, kEnter, kF10}}),
         Gespeichert{{{43, " 1 blau"}}, false, ""}, {}},
        {"line type of layer 1 typed", [] {}, tasten({zuFeld(1), ersetzen("3", 2), {kF10}}),
         Gespeichert{{{44, "3"}}, false, ""}, {}},
        {"a long colour and line type from the file kept when not edited",
         [this] {
             parZeile(30, " 9 hellblau und noch mehr");
             parZeile(45, "12");
         },
         {kF10}, Gespeichert{{}, false, ""}, {{30, " 9 hellblau und noch mehr"}, {45, "12"}}},
        {"an edited long colour takes the new text",
         [this] { parZeile(30, " 9 hellblau und noch mehr"); },
         tasten({zuFeld(4), ersetzen(CP437("10 hellgrün"), 20), {kF10}}),
         Gespeichert{{{30, CP437("10 hellgrün")}}, false, ""}, {}},
        {"a typed colour number becomes its entry's text", [] {}, tasten({ersetzen("4", 20), {kF10}}),
         Gespeichert{{{28, " 4 rot"}}, false, ""}, {}},
        {"so does one with blanks, and a two-digit one", [] {},
         tasten({ersetzen(" 7 ", 20), {kTab, kTab}, ersetzen("10", 20), {kF10}}),
         Gespeichert{{{28, " 7 hellgrau"}, {29, CP437("10 hellgrün")}}, false, ""}, {}},
        {"a number with a name of its own stays as typed", [] {}, tasten({ersetzen("4 rosa", 20), {kF10}}),
         Gespeichert{{{28, "4 rosa"}}, false, ""}, {}},
        {"Esc", [] {}, tasten({ersetzen(" 4 rot", 20), {kEsc, 'j'}}), std::nullopt, {}},
    };
    const char* const vorgabe[16] = {"15 weiß", "14 gelb", " 9 hellblau", "10 hellgrün", " 4 rot", " 6 braun",
                                     " 2 grün", " 7 hellgrau", " 8 dunkelgrau", " 1 blau", " 3 türkis",
                                     "11 türkis hell", " 5 fuchsin", "13 fuchsin h.", "12 hellrot", "12 hellrot"};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        installieren();
        f.vorher();
        oeffnen();
        EXPECT_EQ(lauf("Ebenenfarbe", f.tasten), f.soll ? forms::kAccepted : forms::kAborted);
        pruefen(f.soll ? &*f.soll : nullptr);
        Zeilen jetzt = zeilen(read("c/MERIDA/MR40.PAR"));
        for (const auto& [n, t] : f.ganz) EXPECT_EQ(jetzt[n], t) << n;
        // what the form showed on entry: the file's colours and line types, 16 rows
        ASSERT_FALSE(shown.empty());
        const std::string& bild = shown.front();
        for (int i = 0; i < 16; ++i) {
            bool lang = i == 2 && std::string(f.name).find("long") != std::string::npos;
            std::string farbe = lang ? " 9 hellblau und " : text::fromUtf8(vorgabe[i]);
            farbe.resize(16, ' ');
            EXPECT_EQ(ausschnitt(bild, 4 + i, 26, 16), farbe) << "layer " << i + 1;
            EXPECT_EQ(ausschnitt(bild, 4 + i, 47, 1), "1") << "layer " << i + 1;  // "12" cut to "1"
        }
        EXPECT_EQ(ausschnitt(bild, 24, 0, 54), " Verlassen und Speichern mit F10, Auswahlliste mit F2 ");
    }
}

// A typed colour or line type must be one its F2 list offers (1 to 15, 1 to 8): else a
// box names it and the form stays open with what was typed, for a correction or Esc
// (which asks before it drops the edit).
TEST_F(EbenenTest, ValuesTheListsDoNotOfferAreRefused) {
    struct Fall {
        const char* name;
        std::vector<int> tasten;
        std::string zeile1, zeile2;  // of the box
        std::string bleibt;          // row 4 of the screen (layer 1) once the box is closed
        std::optional<Gespeichert> soll;
    } faelle[] = {
        {"colour 99", tasten({ersetzen("99 lila", 20), {kF10, kEnter, kEsc, 'j'}}),
         "Ebene 1: Farbe \"99 lila\" gibt es nicht.", "Erlaubt sind 1 bis 15 (Auswahlliste mit F2).", "99 lila",
         std::nullopt},
        {"a colour without its number", tasten({zuFeld(2), ersetzen("lila", 20), {kF10, kEnter, kEsc, 'j'}}),
         "Ebene 2: Farbe \"lila\" gibt es nicht.", "Erlaubt sind 1 bis 15 (Auswahlliste mit F2).", "15 ",
         std::nullopt},
        {"line type 9", tasten({zuFeld(3), ersetzen("9", 2), {kF10, kEnter, kEsc, 'j'}}),
         "Ebene 2: Linientyp \"9\" gibt es nicht.", "Erlaubt sind 1 bis 8 (Auswahlliste mit F2).", "15 ",
         std::nullopt},
        {"refused, corrected, saved", tasten({ersetzen("99 lila", 20), {kF10, kEnter}, ersetzen(" 4 rot", 20), {kF10}}),
         "Ebene 1: Farbe \"99 lila\" gibt es nicht.", "", "99 lila", Gespeichert{{{28, " 4 rot"}}, false, ""}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        neuerFall();
        installieren();
        oeffnen();
        EXPECT_EQ(lauf("Ebenenfarbe", f.tasten), f.soll ? forms::kAccepted : forms::kAborted);
        pruefen(f.soll ? &*f.soll : nullptr);
        EXPECT_TRUE(wasShown(f.zeile1));
        EXPECT_TRUE(wasShown(f.zeile2));
        // the form open again after the box: what was typed, not the saved value
        std::size_t box = 0;
        while (box < shown.size() && shown[box].find(f.zeile1) == std::string::npos) ++box;
        ASSERT_LT(box + 1, shown.size());
        EXPECT_EQ(ausschnitt(shown[box + 1], 4, 26, static_cast<int>(f.bleibt.size())), f.bleibt);
    }
}

// Esc writes nothing, and the next entry shows the file's values again.
TEST_F(EbenenTest, AfterEscTheFileIsShownAgain) {
    installieren();
    oeffnen();
    EXPECT_EQ(lauf("Ebenenfarbe", tasten({ersetzen(" 4 rot", 20), {kEsc, 'j'}})), forms::kAborted);
    EXPECT_EQ(lauf("Ebenenfarbe", {kEsc}), forms::kAborted);
    EXPECT_EQ(ausschnitt(shown.front(), 4, 26, 16), CP437("15 weiß         "));
    pruefen(nullptr);
}

TEST_F(EbenenTest, LineTypeFlag) {
    struct Fall { const char* datei; int taste; std::optional<Gespeichert> soll; } faelle[] = {
        {nullptr, 'n', Gespeichert{{{25, "0"}}, true, ""}},
        {"0", 'j', Gespeichert{{{25, "1"}}, true, ""}},
        {nullptr, kEsc, std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.taste);
        neuerFall();
        installieren();
        if (f.datei) parZeile(25, f.datei);
        oeffnen();
        std::vector<int> k = {f.taste};
        if (f.taste != kEsc) k.push_back(kF10);
        EXPECT_EQ(lauf("Linientypen", k), f.soll ? forms::kAccepted : forms::kAborted);
        pruefen(f.soll ? &*f.soll : nullptr);
        // on entry the field showed the file's flag (form at row 7, column 15)
        EXPECT_EQ(ausschnitt(shown.front(), 8, 51, 1), f.datei ? "n" : "j");
    }
}

}  // namespace
}  // namespace merida::setup::test
