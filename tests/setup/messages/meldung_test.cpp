// Message boxes checked cell by cell on the headless screen.
#include "setup/messages/meldung.h"

#include <gtest/gtest.h>

#include "platform/forms/headless.h"
#include "platform/text/cp437.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;
using namespace merida::setup;

namespace {

// The window's own cells (what sits inside its rectangle) must be the box; the shadow
// bands must keep the characters below and carry attribute 23.
TEST(MeldungsFenster, FourByFiftyOnEightyByTwentyFive) {
    hl::start(25);
    forms::Window* bg = forms::createWindow(0, 0, 25, 80, 2, nullptr);
    forms::fillWindow(bg, 176, 2);
    forms::showWindow(bg);

    Fenster box = nullptr;
    meldungsFenster(box, 4, 50);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->row, 9);
    EXPECT_EQ(box->col, 14);
    // corners and edges of the double frame, attribute 15
    EXPECT_EQ(forms::screenCell(9, 14), (forms::Cell{201, 15}));
    EXPECT_EQ(forms::screenCell(9, 65), (forms::Cell{187, 15}));
    EXPECT_EQ(forms::screenCell(14, 65), (forms::Cell{188, 15}));
    EXPECT_EQ(forms::screenCell(14, 14), (forms::Cell{200, 15}));
    EXPECT_EQ(forms::screenCell(9, 30), (forms::Cell{205, 15}));
    EXPECT_EQ(forms::screenCell(12, 14), (forms::Cell{186, 15}));
    EXPECT_EQ(forms::screenCell(11, 40), (forms::Cell{' ', 15}));
    // outside the box and its shadow the background is untouched
    EXPECT_EQ(forms::screenCell(8, 14), (forms::Cell{176, 2}));
    EXPECT_EQ(forms::screenCell(9, 66), (forms::Cell{176, 2}));   // shadow starts a row lower
    EXPECT_EQ(forms::screenCell(15, 15), (forms::Cell{176, 2}));  // ... and two columns right
    EXPECT_EQ(forms::screenCell(9, 13), (forms::Cell{176, 2}));
    // the shadow: columns 66-67 from row 10 to 15, row 15 from column 16 to 67
    for (int r = 10; r <= 15; ++r)
        for (int c = 66; c <= 67; ++c) EXPECT_EQ(forms::screenCell(r, c), (forms::Cell{176, 23})) << r << "," << c;
    for (int c = 16; c <= 67; ++c) EXPECT_EQ(forms::screenCell(15, c), (forms::Cell{176, 23})) << c;
    EXPECT_EQ(forms::screenCell(16, 40), (forms::Cell{176, 2}));
    EXPECT_EQ(forms::screenCell(12, 68), (forms::Cell{176, 2}));
    EXPECT_FALSE(forms::cursorVisible());

    // closing gives back exactly what was under box and shadow
    fensterSchliessen(box);
    EXPECT_EQ(box, nullptr);
    for (int r = 8; r <= 16; ++r)
        for (int c = 12; c <= 69; ++c) EXPECT_EQ(forms::screenCell(r, c), (forms::Cell{176, 2}));
}

struct Art {
    const char* name;
    void (*oeffnen)(Fenster&, int, int);
    std::string_view titel;
    int attribut;
};

TEST(MeldungsFenster, TitlesAndAttributesOfEachKind) {
    const Art arten[] = {
        {"plain", meldungsFenster, "", 15},
        {"warning", warnungsFenster, " Warnung ", 25},
        {"message", meldungsFensterMeldung, " Meldung ", 10},
        {"error", fehlerFenster, " Fehler ", 24},
    };
    for (const Art& a : arten) {
        hl::start(25);
        Fenster box = nullptr;
        a.oeffnen(box, 4, 50);
        ASSERT_NE(box, nullptr) << a.name;
        EXPECT_EQ(forms::screenCell(11, 30).attr, a.attribut) << a.name;
        int first = (52 - static_cast<int>(a.titel.size())) / 2;
        if (!a.titel.empty()) {
            EXPECT_EQ(forms::screenText(9, 14 + first, static_cast<int>(a.titel.size())), a.titel) << a.name;
            EXPECT_EQ(forms::screenCell(9, 14 + first - 1), (forms::Cell{205, static_cast<unsigned char>(a.attribut)}));
        }
        fensterSchliessen(box);
    }
}

TEST(MeldungsFenster, CallerColourAndCallerTitle) {
    hl::start(25);
    Fenster box = nullptr;
    farbFenster(box, 4, 35, 24);
    EXPECT_EQ(box->row, 9);
    EXPECT_EQ(box->col, 21);
    EXPECT_EQ(forms::screenCell(9, 21), (forms::Cell{201, 24}));
    fensterSchliessen(box);

    titelFenster(box, 4, 50, " Choice list ", 25);
    EXPECT_EQ(forms::screenText(9, 14 + (52 - 13) / 2, 13), " Choice list ");
    EXPECT_EQ(forms::screenCell(9, 14 + (52 - 13) / 2).attr, 25);
    fensterSchliessen(box);
}

TEST(MeldungsFenster, LongTitleIsCutToWidthMinusFour) {
    hl::start(25);
    Fenster box = nullptr;
    warnungsFenster(box, 2, 10);  // 12 wide: room for 8 of the 9 title characters
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title, " Warnung");
    EXPECT_EQ(forms::screenText(box->row, box->col, 12), "\xC9\xCD Warnung\xCD\xBB");
    fensterSchliessen(box);
    warnungsFenster(box, 2, 11);  // 13 wide: the whole title fits
    EXPECT_EQ(box->title, " Warnung ");
    fensterSchliessen(box);
}

TEST(MeldungsFenster, CentredOnTallScreens) {
    for (int rows : {43, 50}) {
        hl::start(rows);
        Fenster box = nullptr;
        fehlerFenster(box, 4, 50);
        EXPECT_EQ(box->row, (rows - 6) / 2) << rows;
        EXPECT_EQ(forms::screenCell((rows - 6) / 2, 14), (forms::Cell{201, 24})) << rows;
        EXPECT_EQ(forms::screenCell((rows - 6) / 2 + 6, 40).attr, 23) << rows;
        fensterSchliessen(box);
    }
}

TEST(FensterText, CentredRightAndAtColumn) {
    hl::start(25);
    Fenster box = nullptr;
    meldungsFenster(box, 3, 50);  // rows 10..14, columns 14..65
    fensterText(box, 1, -1, "Programm wird geladen ...");
    fensterText(box, 2, -2, "rechts");
    fensterText(box, 3, 1, "links");
    EXPECT_EQ(forms::screenText(11, 14 + (52 - 25) / 2, 25), "Programm wird geladen ...");
    EXPECT_EQ(forms::screenText(12, 65 - 6, 6), "rechts");
    EXPECT_EQ(forms::screenCell(12, 65).ch, 186);
    EXPECT_EQ(forms::screenText(13, 15, 5), "links");
    fensterSchliessen(box);
}

TEST(WeiterTaste, TextOnBottomFrameThenAnyKeyCloses) {
    hl::start(25);
    Fenster box = nullptr;
    meldungsFenster(box, 4, 50);  // 52 wide: the 31 characters start in column 10
    bool geprueft = false;
    hl::onWait([&] {
        EXPECT_EQ(forms::screenText(14, 14 + 10, 31), "Weiter mit beliebiger Taste ...");
        EXPECT_EQ(forms::screenCell(14, 14 + 9), (forms::Cell{205, 15}));
        EXPECT_EQ(forms::screenCell(14, 14 + 41), (forms::Cell{205, 15}));
        geprueft = true;
        return int{forms::kF7};
    });
    weiterTaste(box);
    EXPECT_TRUE(geprueft);
    EXPECT_EQ(box, nullptr);
    EXPECT_EQ(hl::keysRead(), 1);
    EXPECT_EQ(forms::windowStack().size(), 0u);
}

TEST(JaNeinWarten, TakesJAndNInBothCasesIgnoresTheRest) {
    struct Fall { std::initializer_list<int> keys; int ergebnis; int gelesen; };
    const Fall faelle[] = {
        {{'j'}, 1, 1},
        {{'J'}, 1, 1},
        {{'n'}, 0, 1},
        {{'N'}, 0, 1},
        // umlauts (CP437 ae, oe, ue, Ae), other letters, function and cursor keys are ignored
        {{0x84, 0x94, 0x81, 0x8E, 'x', forms::kF1, forms::kF10, forms::kUp, forms::kEnter, forms::kEsc, 'n'}, 0, 11},
        {{forms::kF2, 'y', 'j'}, 1, 3},
    };
    for (const Fall& f : faelle) {
        hl::start(25);
        hl::feedKeys(f.keys);
        Fenster box = nullptr;
        farbFenster(box, 4, 35, 24);
        EXPECT_EQ(jaNeinWarten(box), f.ergebnis);
        EXPECT_EQ(hl::keysRead(), f.gelesen);
        EXPECT_EQ(box, nullptr);
    }
}

// Row 5, column 10, 15 x 60 in attribute 9, single frame, no shadow; the leading "\n"
// puts the text at the start of row 1; gone again without a key.
TEST(KurzFenster, ShowsAndGoesAwayWithoutAKey) {
    hl::start(25);
    forms::Window* bg = forms::createWindow(0, 0, 25, 80, 2, nullptr);
    forms::fillWindow(bg, 176, 2);
    forms::showWindow(bg);
    int gesehen = 0;
    hl::onPresent([&] {
        if (forms::windowStack().size() < 2) return;
        ++gesehen;
        EXPECT_EQ(forms::screenCell(5, 10), (forms::Cell{218, 9}));
        EXPECT_EQ(forms::screenCell(5, 69), (forms::Cell{191, 9}));
        EXPECT_EQ(forms::screenCell(19, 69), (forms::Cell{217, 9}));
        EXPECT_EQ(forms::screenCell(19, 10), (forms::Cell{192, 9}));
        EXPECT_EQ(forms::screenCell(12, 10), (forms::Cell{179, 9}));
        EXPECT_EQ(forms::screenText(6, 11, 16), "Zuwenig Speicher");
        EXPECT_EQ(forms::screenCell(6, 11).attr, 9);
        EXPECT_EQ(forms::screenCell(5, 11).ch, 196);  // nothing on the top frame line
        EXPECT_EQ(forms::screenCell(20, 12), (forms::Cell{176, 2}));  // no shadow
        EXPECT_EQ(forms::screenCell(6, 70), (forms::Cell{176, 2}));
    });
    kurzFenster("\nZuwenig Speicher");
    EXPECT_EQ(gesehen, 1);
    EXPECT_EQ(hl::keysRead(), 0);
    EXPECT_EQ(forms::windowStack().size(), 1u);
    EXPECT_EQ(forms::screenCell(6, 11), (forms::Cell{176, 2}));
}

}  // namespace
