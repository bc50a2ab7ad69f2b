// Choice lists: lookup by the beginning of an entry, names at their offsets, and the
// pop-up list of a driver's arguments (cells and Esc rule).
#include "setup/store/auswahl.h"

#include <gtest/gtest.h>

#include "platform/forms/headless.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;
using namespace merida::setup;

namespace {

std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

TEST(AuswahlSuchen, FirstEntryThatBeginsWithTheWholeKey) {
    forms::MemoryFile m;
    m.load("*DRUCKER\r\nHP LaserJet 300 dpi\r\nHP LaserJet 150 dpi\r\nEpson 24\r\n*LEER\r\n");
    m.select("*DRUCKER");
    struct Fall { const char* key; const char* found; };
    const Fall faelle[] = {
        {"HP LaserJet", "HP LaserJet 300 dpi"},  // two match: the first in the file
        {"HP LaserJet 150", "HP LaserJet 150 dpi"},
        {"Epson 24", "Epson 24"},
        {"Epson 24 Nadeln", ""},  // longer than the entry
        {"Canon", ""},
        {"", ""},  // an empty key finds nothing
        {"hp", ""},
    };
    std::string out = "alt";
    for (const Fall& f : faelle) {
        auswahlSuchen(out, f.key, m);
        EXPECT_EQ(out, f.found) << f.key;
    }
    m.select("*LEER");
    auswahlSuchen(out, "HP", m);
    EXPECT_EQ(out, "");
    m.select("*FEHLT");
    auswahlSuchen(out, "HP", m);
    EXPECT_EQ(out, "");
}

TEST(NameAusEintrag, OffsetFiftyTwelveCharactersTrimmed) {
    struct Fall { std::string eintrag; const char* name; };
    const Fall faelle[] = {
        {pad("Maus", 50), ""},                        // exactly 50: no tablet
        {pad("Tablett", 50) + "TAB12", "TAB12"},      // 55 characters: the last five
        {pad("VGA", 47) + "12 EGAVGA      ", "EGAVGA"},  // six letters, six blanks
        {pad("Drucker", 50) + "PCL300.EXE  \t\r\n", "PCL300.EXE"},
        {pad("lang", 50) + "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"},
        {"", ""},
    };
    for (const Fall& f : faelle) EXPECT_EQ(nameAusEintrag(f.eintrag), f.name) << f.eintrag;
    EXPECT_EQ(abschnittAusEintrag(pad("x", 65)), "");
    EXPECT_EQ(abschnittAusEintrag(pad("x", 65) + "*"), "*");
    EXPECT_EQ(abschnittAusEintrag(pad("x", 65) + "*LPT"), "*LPT");
}

class ArgumenteWaehlen : public ::testing::Test {
protected:
    void SetUp() override {
        hl::start(25);
        std::string cl = "*ARG\r\n";
        for (int k = 1; k <= 11; ++k) cl += "LPT" + std::to_string(k) + " 79 mit Rest dahinter\r\n";
        cl += "*LEER\r\n";
        auswahlDatei.load(cl);
    }
    void TearDown() override { auswahlDatei.clear(); }
};

TEST_F(ArgumenteWaehlen, ListAtRowsTenToEighteenColumnsFiftyToSixtyFour) {
    std::string ziel = "vorher";
    // first wait checks the picture; then Down, Down, Enter picks the third entry
    hl::onWait([n = 0]() mutable {
        ++n;
        if (n == 1) {
            EXPECT_EQ(forms::screenText(10, 50, 15), "LPT1 79 mit Res");
            EXPECT_EQ(forms::screenCell(10, 50).attr, 24);
            EXPECT_EQ(forms::screenCell(9, 49), (forms::Cell{218, 25}));
            EXPECT_EQ(forms::screenText(9, 52, 11), " Parameter ");  // the title in its frame
            EXPECT_EQ(forms::screenCell(19, 65), (forms::Cell{217, 25}));
            EXPECT_EQ(forms::screenText(18, 50, 15), "LPT9 79 mit Res");
            EXPECT_EQ(forms::screenCell(18, 50).attr, 25);
            return int{forms::kDown};
        }
        if (n == 2) {
            EXPECT_EQ(forms::screenCell(10, 50).attr, 25);
            EXPECT_EQ(forms::screenCell(11, 50).attr, 24);
            return int{forms::kDown};
        }
        return int{forms::kEnter};
    });
    EXPECT_TRUE(argumenteWaehlen("*ARG", ziel));
    EXPECT_EQ(ziel, "LPT3 79 mit Res");
    EXPECT_TRUE(forms::windowStack().empty());
}

TEST_F(ArgumenteWaehlen, EscGivesTheFirstEntryAndAborted) {
    std::string ziel = "vorher";
    hl::feedKeys({forms::kDown, forms::kDown, forms::kEsc});
    EXPECT_FALSE(argumenteWaehlen("*ARG", ziel));
    EXPECT_EQ(ziel, "LPT1 79 mit Res");
}

// The list opens on the entry the arguments are now (its first 15 characters): Enter
// keeps them, Esc leaves them so; arguments the list does not hold open it on its first.
TEST_F(ArgumenteWaehlen, OpensOnTheCurrentArguments) {
    struct Fall { const char* name; const char* vorher; int taste; const char* danach; bool gewaehlt; };
    const Fall faelle[] = {
        {"Enter", "LPT3 79 mit Res", forms::kEnter, "LPT3 79 mit Res", true},
        {"Down, Enter", "LPT3 79 mit Res", forms::kDown, "LPT4 79 mit Res", true},
        {"Esc", "LPT3 79 mit Res", forms::kEsc, "LPT3 79 mit Res", false},
        {"not in the list", "COM1 7A", forms::kEnter, "LPT1 79 mit Res", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hl::start(25);
        std::string ziel = f.vorher;
        hl::feedKeys({f.taste});
        hl::onWait([] { return int{forms::kEnter}; });
        EXPECT_EQ(argumenteWaehlen("*ARG", ziel), f.gewaehlt);
        EXPECT_EQ(ziel, f.danach);
    }
}

TEST_F(ArgumenteWaehlen, ScrollsPastTheNinthEntry) {
    std::string ziel;
    hl::feedKeys({forms::kEnd});
    hl::onWait([] {
        EXPECT_EQ(forms::screenText(18, 50, 6), "LPT11 ");
        EXPECT_EQ(forms::screenCell(18, 50).attr, 24);
        return int{forms::kEnter};
    });
    EXPECT_TRUE(argumenteWaehlen("*ARG", ziel));
    EXPECT_EQ(ziel, "LPT11 79 mit Re");
}

TEST_F(ArgumenteWaehlen, MissingOrEmptySectionShowsNothing) {
    std::string ziel = "vorher";
    EXPECT_TRUE(argumenteWaehlen("*FEHLT", ziel));
    EXPECT_TRUE(argumenteWaehlen("*LEER", ziel));
    EXPECT_EQ(ziel, "vorher");
    EXPECT_EQ(hl::keysRead(), 0);
}

}  // namespace
