// DOS error texts and the critical-error dialogue.
#include "setup/messages/fehler.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/dos/drives.h"
#include "platform/forms/attributes.h"
#include "platform/forms/keys.h"
#include "platform/forms/screen.h"
#include "platform/text/cp437.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

namespace dos = merida::dos;
namespace forms = merida::forms;

namespace {

// A _cp literal kept in static storage, as a NUL-terminated CP437 text.
#define CP(s) ([]() -> const char* { static constexpr auto t = s##_cp; return t.bytes.data(); }())

// The numbers have gaps, so fehlerText compares nummer entry by entry instead of indexing. The
// order is free, but of two entries with the same number the second would never be found.
struct Eintrag {
    int nummer;
    const char* text;
};

// Indexed by the code itself, so a text's position is its meaning: code 2 gives "Gerät nicht
// bereit". With fewer than 13 texts the remaining entries would be null pointers, which
// geraeteFehlerText would hand out.
const char* const kGeraeteFehler[13] = {
    CP("Diskette schreibgeschützt"),    CP("Falsche Laufwerksbezeichnung"),
    CP("Gerät nicht bereit"),           CP("Unbekannter Befehl"),
    CP("CRC Fehler"),                   CP("Falsche Befehlsstrukturlänge"),
    CP("Seek Fehler"),                  CP("Unbekanntes Diskettenformat"),
    CP("Sektor nicht gefunden"),        CP("Drucker ohne Papier"),
    CP("Schreib Fehler"),               CP("Lese Fehler"),
    CP("Allgemeine Fehlerbedingung"),
};

const Eintrag kFehler[] = {
    {0, CP("Kein Fehler")},
    {2, CP("Datei nicht gefunden")},
    {3, CP("Pfad nicht gefunden")},
    {4, CP("Zuviele Dateien bereits offen")},
    {5, CP("Zugriff verweigert")},
    {6, CP("Zugriff nicht definiert oder ungültig")},
    {8, CP("Nicht genügend Platz im Speichermedium")},
    {10, CP("Ungültige Umgebungsparameter")},
    {11, CP("Ungültiges Befehlsformat")},
    {12, CP("Ungültiger Dateimodus")},
    {15, CP("Laufwerksnummer unzulässig")},
    {17, CP("Rename kann nicht kopieren")},
    {18, CP("Keine weiteren Dateieinträge")},
    {100, CP("Typisierte Datei ist zu klein")},
    {101, CP("Nicht genügend Platz auf Diskette/Platte")},
    {102, CP("Datei-Variable ist keiner Datei zugeordnet")},
    {103, CP("Datei ist nicht offen")},
    {104, CP("Datei wurde nicht für Leseoperation eröffnet")},
    {105, CP("Datei wurde nicht für Schreiboperation eröffnet")},
    {106, CP("Ungültiges numerisches Format")},
    {150, CP("Diskette ist schreibgeschützt")},
    {151, CP("Peripheriegerät nicht bekannt")},
    {152, CP("Laufwerk/Drucker nicht bereit")},
    {153, CP("Ungültiger DOS-Funktionscode")},
    {154, CP("Prüfsummenfehler beim Lesen von der Diskette/Platte")},
    {155, CP("Ungültiger Disk-Parameterblock")},
    {156, CP("Kopf-Positionierungsfehler auf der Diskette/Platte")},
    {157, CP("Unbekanntes Sektorformat")},
    {158, CP("Disksektor nicht lokalisierbar")},
    {159, CP("Kein Papier im Drucker")},
    {160, CP("Schreibfehler beim Zugriff auf ein Peripheriegerät")},
    {161, CP("Lesefehler beim Zugriff auf ein Peripheriegerät")},
    {162, CP("Nicht genau bestimmbarer Hardware-Fehler")},
};

#undef CP

// What the diskette prompt says below its first line: the host folder that is the
// diskette's drive (or that none is), and what Esc does. The folder is cut at its
// front to the room of the box.
struct LaufwerkZeilen {
    // The second and third text rows of the box. When the drive has no folder, ordner carries the
    // bracketed variable name instead.
    std::string laufwerk, ordner;
};
LaufwerkZeilen laufwerkZeilen(std::string_view marker, std::size_t raum) {
    // "a:\X" gives 'A'; a marker without a colon in second place counts for the current drive. The
    // size is tested first so that marker[1] exists.
    char lw = marker.size() >= 2 && marker[1] == ':' ? text::asciiUpper(marker[0]) : dos::currentDrive();
    std::string name = std::string(1, lw) + ":";
    std::string variable = "(MERIDA_DRIVE_" + std::string(1, lw) + ")";
    std::string_view ordner;
    if (dos::driveFolder(lw, ordner) != 0) return {"Laufwerk " + name + " ist keinem Ordner zugeordnet", variable};
    // Converted before it is measured: CP437 has one byte per character, so size() counts screen
    // columns and the cut below cannot split a character.
    std::string zeile = text::fromUtf8(ordner);
    // With raum 74, an 80-character folder becomes "..." and its last 71 characters, 74 in all.
    // raum must be at least 3, or the subtraction wraps around.
    if (zeile.size() > raum) zeile = "..." + zeile.substr(zeile.size() - (raum - 3));
    return {"Laufwerk " + name + " ist der Ordner " + variable, zeile};
}

}  // namespace

const char* fehlerText(int nummer) {
    for (const Eintrag& e : kFehler)
        if (e.nummer == nummer) return e.text;
    // Static so that the pointer outlives the call. The next unknown number overwrites it, so a
    // caller must use the text before asking again. The longest int has 11 characters and makes a
    // text of 39 and a NUL, which fits.
    static char unbekannt[48];
    std::snprintf(unbekannt, sizeof unbekannt, "Fehlernummer %d nicht gefunden", nummer);
    return unbekannt;
}

// Both ends of the range are checked before indexing: 12 is the last table entry, while 13 and
// negative codes get the fallback text.
const char* geraeteFehlerText(int code) {
    return code >= 0 && code < static_cast<int>(std::size(kGeraeteFehler)) ? kGeraeteFehler[code] : "Unbek. Fehler";
}

char kritischerFehler(std::uint16_t ax, std::uint16_t di) {
    Fenster box = nullptr;
    fehlerFenster(box, 5, 50);
    // Bit 15 of AX set means that no disk is concerned. Otherwise the low byte is the drive number
    // counted from 0, so 2 shows "Laufwerk C:".
    if (ax & 0x8000) {
        fensterText(box, 1, -1, "Non-Disk Error");
    } else {
        char zeile[16];
        std::snprintf(zeile, sizeof zeile, "Laufwerk %c:", 'A' + (ax & 0xFF));
        fensterText(box, 1, -1, zeile);
    }
    fensterText(box, 2, -1, geraeteFehlerText(di & 0xFF));
    fensterText(box, 4, -1, "Wiederholen oder Abbrechen? (W/A)");
    char antwort = forms::waitForLetter('W', 'A');
    fensterSchliessen(box);
    // The dialogue's letters are not the handler's: A (Abbrechen) must become 'C', and W
    // (Wiederholen) becomes 'R'.
    return antwort == 'A' ? 'C' : 'R';
}

bool verzeichnisBelegt(std::string_view verzeichnis) {
    Fenster box = nullptr;
    warnungsFenster(box, 4, 56);
    fensterText(box, 1, -1, "Ein anderes Setup benutzt das Verzeichnis");
    fensterText(box, 2, -1, verzeichnis);
    fensterText(box, 4, -1, "Nochmal mit beliebiger Taste, Abbruch mit Esc");
    int taste = forms::readKey();
    fensterSchliessen(box);
    return taste != forms::kEsc;
}

bool disketteFragen(std::string_view marker) {
    std::string text = std::string(kDisketteEinlegen) + std::string(marker) + "  ein.";
    // 50 columns, wider for a long folder name, at most the screen less the shadow
    constexpr int kBreit = 76;
    // Two columns less than the widest box, because the width below adds 2 to the folder's length:
    // a cut folder of 74 gives exactly 76.
    LaufwerkZeilen lw = laufwerkZeilen(marker, kBreit - 2);
    // A 60-character folder gives 62 columns, a short one stays at 50. At 76 the frame and the
    // shadow add 2 columns each, which fills the 80 of the screen.
    int breite = std::min(kBreit, std::max<int>({50, static_cast<int>(lw.ordner.size()) + 2,
                                                 static_cast<int>(lw.laufwerk.size()) + 2}));
    Fenster box = nullptr;
    farbFenster(box, 4, breite, forms::kWarningAttr);
    fensterText(box, 1, -1, text);
    fensterText(box, 2, -1, lw.laufwerk);
    fensterText(box, 3, -1, lw.ordner);
    fensterText(box, 4, -1, "Mit Esc geben Sie auf.");
    // weiterTaste, keeping the key: Esc gives up the diskette.
    if (box) fensterText(box, box->height - 1, forms::kCentred, "Weiter mit beliebiger Taste ..."_cp);
    int taste = forms::readKey();
    fensterSchliessen(box);
    return taste != forms::kEsc;
}

// A number that kFehler lacks is shown as "Fehlernummer ... nicht gefunden", so the box has a text
// for every number.
void parameterFehler(int nummer) {
    Fenster box = nullptr;
    titelFenster(box, 4, 50, " Fehler "_cp, forms::kWarningAttr);
    fensterText(box, 1, -1, fehlerText(nummer));
    weiterTaste(box);
}

}  // namespace merida::setup
