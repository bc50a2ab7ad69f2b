// Path helpers: trailing backslash, drive and directory, creating a directory chain,
// the checks of a typed directory.
#include "setup/engine/pfad.h"

#include <cstring>

#include "platform/dos/critical.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/text/cp437.h"

namespace merida::setup {

void schraegstrichAnhaengen(std::string& pfad) {
    if (!pfad.empty() && pfad.back() != '\\') pfad += '\\';
}

void schraegstrichAnhaengen(char* pfad, std::size_t raum) {
    std::size_t n = strnlen(pfad, raum);
    if (n == 0 || n >= raum || pfad[n - 1] == '\\') return;
    if (n + 1 >= raum) return;  // full: left as it is
    pfad[n] = '\\';
    pfad[n + 1] = '\0';
}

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
    std::string vorher;
    bool gemerkt = dos::currentDirectory(0, vorher) == 0;
    for (std::size_t p = 1; p <= verzeichnis.size(); ++p) {
        bool ende = p == verzeichnis.size();
        if (!ende && verzeichnis[p] != '\\') continue;
        if (ende && verzeichnis.back() == '\\') break;  // the last backslash was the end
        std::string teil = std::string(laufwerk) + std::string(verzeichnis.substr(0, p));
        if (dos::changeDirectory(teil) != 0 && dos::makeDirectory(teil) == 0 && angelegt) angelegt->push_back(teil);
    }
    if (gemerkt) dos::changeDirectory(vorher);
}

bool verzeichnisAnlegen(std::string& pfad, std::vector<std::string>* angelegt) {
    if (pfad.empty()) return false;
    schraegstrichAnhaengen(pfad);
    std::string laufwerk, verzeichnis;
    pfadTeilen(pfad, laufwerk, verzeichnis);
    pfadAnlegen(laufwerk, verzeichnis, angelegt);
    return verzeichnisDa(pfad);
}

void angelegteEntfernen(const std::vector<std::string>& angelegt) {
    for (auto it = angelegt.rbegin(); it != angelegt.rend(); ++it)
        if (dos::removeDirectory(*it) != 0) return;
}

std::string laufwerkFehler(std::string_view pfad) {
    if (pfad.size() < 2 || pfad[1] != ':') return {};
    std::string lw(pfad.substr(0, 2));
    dos::ResolvedPath laufwerk;
    int e = dos::resolvePath(lw + "\\", laufwerk);
    if (e == dos::kInvalidDrive) return "Laufwerk " + lw + std::string(" ist ungültig!"_cp.view());
    if (e == dos::criticalErrorValue(dos::kDriveNotReady)) return "Laufwerk " + lw + " ist nicht bereit!";
    return {};
}

bool verzeichnisDa(std::string_view pfad) {
    // "C:\MERIDA\" is looked at as "C:\MERIDA"; a root keeps its backslash.
    if (pfad.size() > 1 && pfad.back() == '\\' && pfad[pfad.size() - 2] != ':') pfad.remove_suffix(1);
    std::uint8_t attribute = 0;
    return !pfad.empty() && dos::getFileAttributes(pfad, attribute) == 0 && (attribute & dos::kDirectory);
}

std::string verzeichnisFehler(std::string& pfad, std::size_t hoechstens) {
    std::size_t a = pfad.find_first_not_of(" \t");
    std::size_t e = pfad.find_last_not_of(" \t");
    pfad = a == std::string::npos ? std::string() : pfad.substr(a, e - a + 1);
    if (pfad.empty()) return "Bitte geben Sie ein Verzeichnis an!";
    std::size_t laenge = pfad.size() + (pfad.back() == '\\' ? 0 : 1);
    if (laenge > hoechstens)
        return std::string("Das Verzeichnis ist zu lang (höchstens "_cp) + std::to_string(hoechstens) + " Zeichen)!";
    return {};
}

}  // namespace merida::setup
