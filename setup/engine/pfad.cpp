// Path helpers: trailing backslash, drive and directory, creating a directory chain,
// the checks of a typed directory.
#include "setup/engine/pfad.h"

#include <cstring>

#include "platform/dos/critical.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/text/cp437.h"
#include "setup/messages/meldung.h"

namespace merida::setup {

void schraegstrichAnhaengen(std::string& pfad) {
    if (!pfad.empty() && pfad.back() != '\\') pfad += '\\';
}

// Without a NUL inside raum bytes, n equals raum and nothing is touched. The backslash needs room
// for itself and a new NUL: with raum 8, a text of 6 characters becomes 7, while one of 7 is left
// unchanged.
void schraegstrichAnhaengen(char* pfad, std::size_t raum) {
    std::size_t n = strnlen(pfad, raum);
    if (n == 0 || n >= raum || pfad[n - 1] == '\\') return;
    if (n + 1 >= raum) return;  // full: left as it is
    pfad[n] = '\\';
    pfad[n + 1] = '\0';
}

// Only a colon in second place marks a drive; whether a letter stands before it is not checked.
// "C:" alone gives an empty directory. pfad must not be a view into laufwerk, which is overwritten
// before the directory is taken from pfad.
void pfadTeilen(std::string_view pfad, std::string& laufwerk, std::string& verzeichnis) {
    if (pfad.size() >= 2 && pfad[1] == ':') {
        laufwerk = std::string(pfad.substr(0, 2));
        verzeichnis = std::string(pfad.substr(2));
    } else {
        laufwerk.clear();
        verzeichnis = std::string(pfad);
    }
}

void pfadAnlegen(std::string_view laufwerk, std::string_view verzeichnis, std::vector<std::string>* angelegt) {
    // Changing into a prefix makes it current on its drive: the current directory of
    // the current drive and that of the drive named are put back.
    std::string vorher, vorherDort;
    bool gemerkt = dos::currentDirectory(0, vorher) == 0;
    bool dortGemerkt = laufwerk.size() == 2 && dos::currentDirectory(laufwerk[0], vorherDort) == 0;
    // Starting at 1 keeps the leading backslash from being a cut. With "C:" and "\MERIDA\CAD\" the
    // cuts fall at 7 and 11, giving "C:\MERIDA" and then "C:\MERIDA\CAD", so a parent is made
    // before its child.
    for (std::size_t p = 1; p <= verzeichnis.size(); ++p) {
        bool ende = p == verzeichnis.size();
        if (!ende && verzeichnis[p] != '\\') continue;
        if (ende && verzeichnis.back() == '\\') break;  // the last backslash was the end
        std::string teil = std::string(laufwerk) + std::string(verzeichnis.substr(0, p));
        // A successful change proves that the directory exists, so making it is tried only after a
        // failed one. Only directories made here enter the list, which keeps angelegteEntfernen
        // away from those that were there before.
        if (dos::changeDirectory(teil) != 0 && dos::makeDirectory(teil) == 0 && angelegt) angelegt->push_back(teil);
    }
    if (dortGemerkt) dos::changeDirectory(vorherDort);
    if (gemerkt) dos::changeDirectory(vorher);
}

// The caller's pfad keeps the added backslash even on failure. Since pfadAnlegen reports nothing,
// the result comes from looking at the directory afterwards.
bool verzeichnisAnlegen(std::string& pfad, std::vector<std::string>* angelegt) {
    if (pfad.empty()) return false;
    schraegstrichAnhaengen(pfad);
    std::string laufwerk, verzeichnis;
    pfadTeilen(pfad, laufwerk, verzeichnis);
    pfadAnlegen(laufwerk, verzeichnis, angelegt);
    return verzeichnisDa(pfad);
}

void angelegteEntfernen(const std::vector<std::string>& angelegt) {
    // Once one removal fails, the directories further out still contain that one, so going on
    // would be pointless.
    for (auto it = angelegt.rbegin(); it != angelegt.rend(); ++it)
        if (dos::removeDirectory(*it) != 0) return;
}

std::vector<std::string> laufwerkFehler(std::string_view pfad) {
    if (pfad.size() < 2 || pfad[1] != ':') return {};
    std::string lw(pfad.substr(0, 2));
    const char buchstabe = text::asciiUpper(lw[0]);
    dos::ResolvedPath laufwerk;
    // Only the root is resolved, so a missing directory further down does not count against the
    // drive.
    int e = dos::resolvePath(lw + "\\", laufwerk);
    if (e == dos::kInvalidDrive)
        return {"Laufwerk " + lw + std::string(" ist ungültig!"_cp.view()),
                std::string("Einen Ordner gibt ihm DRIVE_") + buchstabe + "=Ordner in pc.conf",
                std::string("oder die Variable MERIDA_DRIVE_") + buchstabe + "=Ordner."};
    if (e == dos::criticalErrorValue(dos::kDriveNotReady)) {
        std::string_view ordner;
        std::vector<std::string> zeilen{"Laufwerk " + lw + " ist nicht bereit!"};
        if (dos::driveFolder(buchstabe, ordner) == 0) zeilen.push_back("Es fehlt der Ordner " + text::fromUtf8(ordner));
        return zeilen;
    }
    // Other errors give no lines either, and anlegenFehler then goes on to its general text.
    return {};
}

std::vector<std::string> anlegenFehler(std::string_view pfad) {
    if (verzeichnisDa(pfad)) return {};
    if (std::vector<std::string> zeilen = laufwerkFehler(pfad); !zeilen.empty()) return zeilen;
    std::vector<std::string> zeilen{"Das Verzeichnis kann nicht angelegt werden:", std::string(pfad)};
    // The first directory of the chain that is missing, and what DOS says to making it.
    std::string laufwerk, verzeichnis;
    pfadTeilen(pfad, laufwerk, verzeichnis);
    for (std::size_t p = 1; p <= verzeichnis.size(); ++p) {
        if (p < verzeichnis.size() && verzeichnis[p] != '\\') continue;
        std::string teil = laufwerk + verzeichnis.substr(0, p);
        if (verzeichnisDa(teil)) continue;
        // pfadAnlegen dropped its error codes, so the attempt is repeated here to get one. If it
        // succeeds, the box keeps just its first two lines.
        int e = dos::makeDirectory(teil);
        if (e == 0) {
            dos::removeDirectory(teil);  // (made meanwhile: it was only to be asked)
            break;
        }
        std::string ordner;
        dos::hostPath(teil, ordner);
        zeilen.push_back(std::string(fehlerText(e)) + (ordner.empty() ? "" : " (" + text::fromUtf8(ordner) + ")"));
        break;
    }
    return zeilen;
}

bool verzeichnisDa(std::string_view pfad) {
    // "C:\MERIDA\" is looked at as "C:\MERIDA"; a root keeps its backslash.
    if (pfad.size() > 1 && pfad.back() == '\\' && pfad[pfad.size() - 2] != ':') pfad.remove_suffix(1);
    std::uint8_t attribute = 0;
    // A plain file of that name also gives false, because the directory bit must be set.
    return !pfad.empty() && dos::getFileAttributes(pfad, attribute) == 0 && (attribute & dos::kDirectory);
}

std::string_view keinVollerPfad() {
    // Static storage keeps the returned view valid after the call.
    static constexpr auto kText = "Es muß der vollständige Pfad angegeben werden!"_cp;
    return kText.view();
}

std::string_view vollerPfadFehler(std::string_view pfad) {
    if (pfad.size() < 2 || pfad[1] != ':') return kKeinLaufwerk;
    if (pfad.size() < 3 || pfad[2] != '\\') return keinVollerPfad();
    return {};
}

std::string verzeichnisFehler(std::string& pfad, std::size_t hoechstens) {
    std::size_t a = pfad.find_first_not_of(" \t");
    std::size_t e = pfad.find_last_not_of(" \t");
    pfad = a == std::string::npos ? std::string() : pfad.substr(a, e - a + 1);
    if (pfad.empty()) return "Bitte geben Sie ein Verzeichnis an!";
    // Without them it would be made below setup's own current directory.
    if (std::string_view voll = vollerPfadFehler(pfad); !voll.empty()) return std::string(voll);
    // The backslash still to be added is counted: "C:\MERIDA" has 9 characters and counts as 10.
    // With a limit of 44, a path without its final backslash may have 43.
    std::size_t laenge = pfad.size() + (pfad.back() == '\\' ? 0 : 1);
    if (laenge > hoechstens)
        return std::string("Das Verzeichnis ist zu lang (höchstens "_cp) + std::to_string(hoechstens) + " Zeichen)!";
    return {};
}

}  // namespace merida::setup
