// The initial working set, the nine adapter sets, adapter recognition and the save
// step that lays the configuration variables over the adapter's set.
#include "tests/setup/fixture.h"

namespace merida::setup::test {
namespace {

using VorgabeTest = StoreTest;

// The CAD defaults line by line, as the product documents them.
std::vector<std::string> anfangsWerte() {
    std::vector<std::string> z = {"", "", "", "", "0", "9", "2", "15", "8", "8", "15", "25", "0", "15",
                                  "0", "15", "15", "0", "15", "4", "1", "1500", "200", "4500", "1",
                                  "121", "120"};
    for (const std::string& f : {CP437("15 weiß"), std::string("14 gelb"), std::string(" 9 hellblau"),
                                 CP437("10 hellgrün"), std::string(" 4 rot"), std::string(" 6 braun"),
                                 CP437(" 2 grün"), std::string(" 7 hellgrau"), std::string(" 8 dunkelgrau"),
                                 std::string(" 1 blau"), CP437(" 3 türkis"), CP437("11 türkis hell"),
                                 std::string(" 5 fuchsin"), std::string("13 fuchsin h."),
                                 std::string("12 hellrot"), std::string("12 hellrot")})
        z.push_back(f);
    for (int i = 0; i < 16; ++i) z.push_back("1");
    for (const char* v : {"1", "2", "0", "1", "0", "0", "0", " 0.0000000000E+00", " 0.0000000000E+00",
                          " 1.0000000000E+01", " 1.0000000000E+01", "1", "2", "", "", "", "", "", "", ""})
        z.push_back(v);
    return z;
}

TEST_F(VorgabeTest, InitialSetHoldsTheCadDefaults) {
    auto werte = anfangsWerte();
    // Fatal, because the loop below indexes werte up to 78.
    ASSERT_EQ(werte.size(), 79u);
    for (int n = 1; n <= 79; ++n) EXPECT_EQ(zeile(kParameterSaetze[0], n), werte[n - 1]) << "line " << n;
    // The loop compares with text that went through the CP437 conversion; this pins the byte
    // itself, so a wrong conversion cannot agree with itself.
    EXPECT_EQ(zeile(kParameterSaetze[0], 28), "15 wei\xe1");  // CP437 sharp s
    EXPECT_EQ(parameterSaetze, kParameterSaetze);
}

// Lines absent from the table are expected to equal the initial set for all nine adapters, so a
// stray change in any of the 79 lines fails, not just one in the listed lines.
TEST_F(VorgabeTest, AdapterSetsDifferOnlyInTheirScreenLines) {
    // One row per line, one column per adapter: CGA, Hercules, EGA, EGA Mono, VGA,
    // VGA Mono, 800x600, 1024x768, 1280x1024.
    struct Reihe {
        // Counted from 1 like the lines of a set, hence the - 1 wherever it indexes a vector.
        int zeile;
        const char* werte[9];
    } tabelle[] = {
        {6, {"0", "7", "3", "3", "9", "9", "9", "9", "9"}},
        {7, {"0", "0", "1", "1", "2", "2", "2", "2", "2"}},
        {8, {"15", "15", "12", "15", "12", "15", "12", "12", "12"}},
        {9, {"8", "9", "8", "8", "8", "8", "8", "8", "8"}},
        {10, {"8", "14", "14", "14", "16", "16", "16", "16", "16"}},
        {11, {"15", "1", "14", "15", "14", "15", "14", "14", "14"}},
        {12, {"25", "25", "25", "25", "30", "30", "37", "48", "64"}},
        {15, {"0", "0", "1", "0", "1", "0", "1", "1", "1"}},
        {16, {"15", "1", "14", "15", "14", "15", "14", "14", "14"}},
        {17, {"15", "1", "7", "15", "7", "15", "7", "7", "7"}},
        {18, {"0", "0", "14", "0", "14", "0", "14", "14", "14"}},
        {19, {"15", "1", "1", "15", "1", "15", "1", "1", "1"}},
        {24, {"4500", "7500", "7750", "7750", "10000", "10000", "10000", "10000", "10000"}},
    };
    auto werte = anfangsWerte();
    for (int k = 1; k <= 9; ++k) {
        std::vector<std::string> erwartet = werte;
        for (const auto& r : tabelle) erwartet[static_cast<std::size_t>(r.zeile - 1)] = r.werte[k - 1];
        for (int n = 1; n <= 79; ++n)
            EXPECT_EQ(zeile(kParameterSaetze[static_cast<std::size_t>(k)], n), erwartet[static_cast<std::size_t>(n - 1)])
                << "set " << k << " line " << n;
    }
    // The initial set equals CGA's in lines 8, 9, 11 and 15-19, and no adapter set at all.
    for (int n : {8, 9, 11, 15, 16, 17, 18, 19}) EXPECT_EQ(zeile(kParameterSaetze[0], n), zeile(kParameterSaetze[1], n));
    for (int k = 1; k <= 9; ++k) EXPECT_NE(kParameterSaetze[0], kParameterSaetze[static_cast<std::size_t>(k)]);
}

// The index is also the adapter's place in kParameterSaetze, with 0 for an unrecognised text. Case
// and the run of blanks count: "CGA 640x200" with a single blank gives 0.
TEST_F(VorgabeTest, AdapterRecognition) {
    struct Fall {
        std::string text;
        int index;
    } faelle[] = {
        {"CGA      640x200", 1},
        {"CGA      640x200 2 Farben", 1},
        {"Hercules 720x348", 2},
        {"EGA      640x350", 3},
        {"EGA Mono 640x350", 4},
        {"VGA      640x480", 5},
        {"VGA Mono 640x480", 6},
        {"VGA      640x480 auch 1024x768", 5},  // the fixed texts come first
        {"Super VGA 800x600", 7},
        {"XGA 1024x768 256 Farben", 8},
        {"1280x1024", 9},
        {"Karte 1280x1024 und 800x600", 7},  // 800x600 is looked for first
        {"cga      640x200", 0},
        {"CGA 640x200", 0},
        {"CGA      640x20", 0},  // shorter than the 16 characters
        {"", 0},
        {"1024X768", 0},
    };
    for (const auto& f : faelle) EXPECT_EQ(grafikIndexVon(f.text), f.index) << '"' << f.text << '"';
}

// For letters the expected character lies 16 below the upper-case one: 'C' (67) gives '3' (51),
// 'J' (74) gives ':' (58), and 'Z' (90) gives 'J' (74). A leading blank, tab or control character
// gives "0", and an empty path gives an empty text.
TEST_F(VorgabeTest, DriveCharacterOfLineFive) {
    struct Fall {
        std::string pfad, zeichen;
    } faelle[] = {
        {"A:\\", "1"}, {"C:\\MERIDA\\", "3"}, {"d:\\zeich\\", "4"}, {"I:\\", "9"}, {"J:\\", ":"},
        {"Z:\\", "J"}, {"", ""}, {" C:\\", "0"}, {"\tC:\\", "0"}, {"\x01", "0"}, {"\\X", "L"},
    };
    for (const auto& f : faelle) EXPECT_EQ(laufwerkZeichen(f.pfad), f.zeichen) << '"' << f.pfad << '"';
}

TEST_F(VorgabeTest, SavingLaysTheVariablesOverTheAdapterSet) {
    // A file whose adapter-owned lines were changed by hand.
    for (int n : {8, 12, 21, 26, 27, 60, 72}) zeileSetzen(arbeitsSatz, n, "hand");
    // From here each variable gets a value that differs from the Hercules set, or a recognisable
    // text, so that the checks can tell which source a line came from.
    programmPfad = "C:\\MERIDA\\";
    tempPfad = "C:\\TEMP\\";
    zeichnungPfad = "d:\\zeich\\";
    grafikText = "Hercules 720x348 monochrom";
    grafikTreiber = "HERC";
    grafikModus = "00";
    linientypen = false;
    for (int i = 0; i < 16; ++i) {
        ebenenFarbe[static_cast<std::size_t>(i)] = std::string("Farbe").append(std::to_string(i));
        ebenenLinientyp[static_cast<std::size_t>(i)] = std::to_string(i % 5);
    }
    eingabeText = "Maus";
    druckerText = "Laser";
    druckerParameter = "LPT1 79";
    plotterText = "Plotter";
    plotterParameter = "COM1 78";
    cadProgramm = "MR40.EXE";
    einstellungenUebernehmen(0);
    // The first 16 characters decide, so the added "monochrom" does not matter.
    EXPECT_EQ(grafikIndex, 2);
    // A reference, so the checks after the later saves see the new contents.
    const Satz& s = arbeitsSatz;
    EXPECT_EQ(zeile(s, 1), "C:\\MERIDA\\");
    EXPECT_EQ(zeile(s, 2), "C:\\MERIDA\\");
    EXPECT_EQ(zeile(s, 3), "C:\\TEMP\\");
    EXPECT_EQ(zeile(s, 4), "d:\\zeich\\");
    // Taken from the drawing path on d:, not from the program path, which would give "3".
    EXPECT_EQ(zeile(s, 5), "4");
    EXPECT_EQ(zeile(s, 6), "HERC");
    EXPECT_EQ(zeile(s, 7), "00");
    EXPECT_EQ(zeile(s, 22), "1500");  // empty zchgsize: the set's value
    EXPECT_EQ(zeile(s, 23), "200");
    EXPECT_EQ(zeile(s, 24), "7500");
    EXPECT_EQ(aspekt, "7500");  // takes the adapter's default at the same moment
    EXPECT_EQ(zeile(s, 25), "0");
    // No variable covers these lines, so the adapter's set replaces the hand-made values. The set
    // has to be copied before the variables are laid over it; the other way round it would wipe
    // them.
    for (int n : {8, 12, 21, 26, 27, 60, 72}) EXPECT_EQ(zeile(s, n), zeile(kParameterSaetze[2], n)) << n;
    EXPECT_EQ(zeile(s, 28), "Farbe0");
    EXPECT_EQ(zeile(s, 43), "Farbe15");
    EXPECT_EQ(zeile(s, 59), "0");
    EXPECT_EQ(zeile(s, 73), "Maus");
    EXPECT_EQ(zeile(s, 75), "LPT1 79");
    EXPECT_EQ(zeile(s, 77), "COM1 78");
    EXPECT_EQ(zeile(s, 78), "Hercules 720x348 monochrom");
    EXPECT_EQ(zeile(s, 79), "MR40.EXE");

    zchgsize = "2000";
    linientypen = true;
    zeichnungPfad = "";
    einstellungenUebernehmen(0);
    EXPECT_EQ(zeile(s, 22), "2000");
    EXPECT_EQ(zeile(s, 25), "1");
    EXPECT_EQ(zeile(s, 5), "");

    // A value longer than the slot is cut and leaves its neighbour alone.
    programmPfad = "C:\\" + std::string(70, 'P') + "\\";
    einstellungenUebernehmen(0);
    EXPECT_EQ(zeile(s, 1).size(), 44u);
    EXPECT_EQ(zeile(s, 3), "C:\\TEMP\\");
}

// The argument tells which form saves: 1 resets the aspect to the adapter's default, while 0 keeps
// an aspect that is already set.
TEST_F(VorgabeTest, OnlyTheFormGrafikResetsTheAspect) {
    grafikText = "Hercules 720x348";
    aspekt = "9000";
    einstellungenUebernehmen(0);
    EXPECT_EQ(zeile(arbeitsSatz, 24), "9000");
    EXPECT_EQ(aspekt, "9000");
    einstellungenUebernehmen(1);
    EXPECT_EQ(zeile(arbeitsSatz, 24), "7500");
    EXPECT_EQ(aspekt, "7500");
    // The default for VGA would be 10000, so the 7500 still there afterwards proves that nothing
    // was reset.
    grafikText = "VGA      640x480";
    einstellungenUebernehmen(0);  // another form saves: the aspect stays
    EXPECT_EQ(zeile(arbeitsSatz, 24), "7500");
}

// Index 0 must not copy the initial set over the working one, or the values set by hand would be
// lost.
TEST_F(VorgabeTest, AnUnknownAdapterKeepsTheWorkingSet) {
    for (int n : {8, 21, 26, 27, 60, 72}) zeileSetzen(arbeitsSatz, n, "hand");
    for (const char* text : {"cga      640x200", ""}) {
        grafikText = text;
        einstellungenUebernehmen(0);
        EXPECT_EQ(grafikIndex, 0);
        for (int n : {8, 21, 26, 27, 60, 72}) EXPECT_EQ(zeile(arbeitsSatz, n), "hand") << n;
    }
    Satz vorher = arbeitsSatz;
    // Calls the copy step directly at both ends of its range: 0 changes nothing, 9 is the last
    // adapter set.
    vorgabeSatzKopieren(0);
    EXPECT_EQ(arbeitsSatz, vorher);
    vorgabeSatzKopieren(9);
    EXPECT_EQ(arbeitsSatz, kParameterSaetze[9]);
}

}  // namespace
}  // namespace merida::setup::test
