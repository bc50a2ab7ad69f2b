// DOS error texts and the critical-error dialogue (called as the DOS layer calls it).
#include "setup/messages/fehler.h"

#include <gtest/gtest.h>

#include "platform/forms/headless.h"
#include "platform/text/cp437.h"
#include "setup/messages/meldung.h"

namespace forms = merida::forms;
namespace hl = merida::forms::headless;
using namespace merida::setup;

namespace {

// A CP437 text made from a UTF-8 literal, owned.
#define S(t) std::string(std::string_view(t##_cp))

// Checks the German texts for DOS error numbers and device error codes, and the dialogue that
// combines a drive with a device text and turns the answer into a result letter. The expected
// texts are converted to CP437 first, because the functions return CP437 bytes. The dialogue tests
// run on the headless screen: keys fed beforehand are read first, and the onWait callback supplies
// a key once they are used up, while the box is still open. Each dialogue test starts a fresh
// screen before it feeds keys or sets the callback.
TEST(FehlerText, WholeTable) {
    struct Fall { int nummer; std::string text; };  // owns the bytes of the _cp temporaries
    const Fall faelle[] = {
        {0, S("Kein Fehler")}, {2, S("Datei nicht gefunden")}, {3, S("Pfad nicht gefunden")},
        {4, S("Zuviele Dateien bereits offen")}, {5, S("Zugriff verweigert")},
        {6, S("Zugriff nicht definiert oder ungültig")}, {8, S("Nicht genügend Platz im Speichermedium")},
        {10, S("Ungültige Umgebungsparameter")}, {11, S("Ungültiges Befehlsformat")},
        {12, S("Ungültiger Dateimodus")}, {15, S("Laufwerksnummer unzulässig")},
        {17, S("Rename kann nicht kopieren")}, {18, S("Keine weiteren Dateieinträge")},
        {100, S("Typisierte Datei ist zu klein")}, {101, S("Nicht genügend Platz auf Diskette/Platte")},
        {102, S("Datei-Variable ist keiner Datei zugeordnet")}, {103, S("Datei ist nicht offen")},
        {104, S("Datei wurde nicht für Leseoperation eröffnet")},
        {105, S("Datei wurde nicht für Schreiboperation eröffnet")},
        {106, S("Ungültiges numerisches Format")}, {150, S("Diskette ist schreibgeschützt")},
        {151, S("Peripheriegerät nicht bekannt")}, {152, S("Laufwerk/Drucker nicht bereit")},
        {153, S("Ungültiger DOS-Funktionscode")},
        {154, S("Prüfsummenfehler beim Lesen von der Diskette/Platte")},
        {155, S("Ungültiger Disk-Parameterblock")},
        {156, S("Kopf-Positionierungsfehler auf der Diskette/Platte")},
        {157, S("Unbekanntes Sektorformat")}, {158, S("Disksektor nicht lokalisierbar")},
        {159, S("Kein Papier im Drucker")},
        {160, S("Schreibfehler beim Zugriff auf ein Peripheriegerät")},
        {161, S("Lesefehler beim Zugriff auf ein Peripheriegerät")},
        {162, S("Nicht genau bestimmbarer Hardware-Fehler")},
    };
    for (const Fall& f : faelle) EXPECT_EQ(std::string_view(fehlerText(f.nummer)), f.text) << f.nummer;
    // Looks at one raw byte, independent of the _cp conversion that made the expected texts: 25
    // characters precede the umlaut, which must be the single byte 0x81 and not a UTF-8 pair.
    EXPECT_EQ(std::string_view(fehlerText(150)).substr(25, 1), std::string_view("\x81"));  // CP437 u-umlaut
}

TEST(FehlerText, UnknownNumbersAreFormatted) {
    // Gaps within the table, the neighbours 99 and 163 of its upper numbers, and two extremes. -1
    // and 65535 must each appear as passed, so the number may not be cut to 16 bits on its way
    // into the text.
    for (int n : {1, 7, 9, 13, 14, 16, 19, 99, 163, -1, 65535}) {
        std::string erwartet = "Fehlernummer " + std::to_string(n) + " nicht gefunden";
        EXPECT_EQ(std::string(fehlerText(n)), erwartet);
    }
}

// Codes up to 12 have texts of their own; 13 is the first to fall back to the general text and 255
// the largest that fits a byte.
TEST(GeraeteFehlerText, CodesAndAbove12) {
    // The view points into a temporary that lives until the comparison is done, so no owning copy
    // is needed here as it is in the table above.
    EXPECT_EQ(std::string_view(geraeteFehlerText(0)), "Diskette schreibgeschützt"_cp.view());
    EXPECT_EQ(std::string_view(geraeteFehlerText(2)), "Gerät nicht bereit"_cp.view());
    EXPECT_EQ(std::string_view(geraeteFehlerText(9)), "Drucker ohne Papier");
    EXPECT_EQ(std::string_view(geraeteFehlerText(12)), "Allgemeine Fehlerbedingung");
    EXPECT_EQ(std::string_view(geraeteFehlerText(13)), "Unbek. Fehler");
    EXPECT_EQ(std::string_view(geraeteFehlerText(255)), "Unbek. Fehler");
}

// The dialogue in its box: 5 x 50 error box, rows 1, 2 and 4, W/A only.
TEST(KritischerFehler, DriveNotReadyRetryAndAbort) {
    hl::start(25);
    int seen = 0;
    // None of these three is an answer. The dialogue must read past them without closing, which is
    // why the callback gets its turn.
    hl::feedKeys({'x', forms::kF1, 0x84});
    hl::onWait([&] {
        ++seen;
        // The frame adds two to each dimension: 5 x 50 becomes 7 x 52, which puts the corner at
        // row 9, column 14.
        int top = (25 - 7) / 2, left = (80 - 52) / 2;
        EXPECT_EQ(forms::screenCell(top, left), (forms::Cell{201, 24}));
        std::string z1 = "Laufwerk A:";
        EXPECT_EQ(forms::screenText(top + 1, left + (52 - 11) / 2, 11), z1);
        // 18 cells in CP437 but 19 bytes in UTF-8, so the unconverted literal would not match the
        // screen.
        std::string z2(std::string_view("Gerät nicht bereit"_cp));
        EXPECT_EQ(forms::screenText(top + 2, left + (52 - 18) / 2, 18), z2);
        EXPECT_EQ(forms::screenText(top + 4, left + (52 - 33) / 2, 33), "Wiederholen oder Abbrechen? (W/A)");
        return int{'w'};
    });
    // The first argument's 0 stands for drive A:, the second's 2 for the device text. 'w' gives
    // 'R', and the lower case letter counts as well.
    EXPECT_EQ(kritischerFehler(0x0000, 0x0002), 'R');
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(forms::windowStack().empty());

    // The callback expects drive A: on the screen, so it is taken out before the call for another
    // drive.
    hl::onWait(nullptr);
    hl::feedKeys({'a'});
    EXPECT_EQ(kritischerFehler(0x0002, 0x0000), 'C');
}

TEST(KritischerFehler, NonDiskErrorAndUnknownCode) {
    hl::start(25);
    hl::onWait([] {
        int top = 9, left = 14;
        EXPECT_EQ(forms::screenText(top + 1, left + (52 - 14) / 2, 14), "Non-Disk Error");
        EXPECT_EQ(forms::screenText(top + 2, left + (52 - 13) / 2, 13), "Unbek. Fehler");
        return int{'A'};
    });
    // With 0x8000 set, row 1 names no drive, although 0 alone would mean A:. Code 0x20 is 32,
    // above 12, and gets the general text.
    EXPECT_EQ(kritischerFehler(0x8000, 0x0020), 'C');
    hl::onWait(nullptr);
    hl::feedKeys({'W'});
    hl::onWait([] {
        EXPECT_EQ(forms::screenText(10, 14 + (52 - 11) / 2, 11), "Laufwerk C:");
        return int{'W'};
    });
    // 0x0C is 12, the last code with a text of its own.
    EXPECT_EQ(kritischerFehler(0x0002, 0x000C), 'R');
}

}  // namespace
