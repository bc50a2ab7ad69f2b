// Path helpers: trailing backslash, drive and directory, creating a directory chain.
#include "setup/install/pfad.h"

#include <cstring>

#include "platform/dos/drives.h"
#include "platform/dos/files.h"

namespace merida::setup {

void schraegstrichAnhaengen(std::string& pfad) {
    if (!pfad.empty() && pfad.back() != '\\') pfad += '\\';
}

// raum counts the NUL too: with raum 4, "AB" gets its backslash, while "ABC" has no room and
// stays.
void schraegstrichAnhaengen(char* pfad, std::size_t raum) {
    std::size_t n = strnlen(pfad, raum);
    if (n == 0 || n >= raum || pfad[n - 1] == '\\') return;
    if (n + 1 >= raum) return;  // full: left as it is
    pfad[n] = '\\';
    pfad[n + 1] = '\0';
}

// pfad must not point into laufwerk, which is overwritten before the directory is read. "C:" alone
// gives an empty directory.
void pfadTeilen(std::string_view pfad, std::string& laufwerk, std::string& verzeichnis) {
    if (pfad.size() >= 2 && pfad[1] == ':') {
        laufwerk = std::string(pfad.substr(0, 2));
        verzeichnis = std::string(pfad.substr(2));
    } else {
        laufwerk.clear();
        verzeichnis = std::string(pfad);
    }
}

// Parents come before children: "\MERIDA\CAD\" is cut at p = 7 and p = 11, giving "\MERIDA" and
// then "\MERIDA\CAD". Starting at 1 skips the root backslash.
void pfadAnlegen(std::string_view laufwerk, std::string_view verzeichnis) {
    std::string vorher;
    bool gemerkt = dos::currentDirectory(0, vorher) == 0;
    for (std::size_t p = 1; p <= verzeichnis.size(); ++p) {
        bool ende = p == verzeichnis.size();
        if (!ende && verzeichnis[p] != '\\') continue;
        if (ende && verzeichnis.back() == '\\') break;  // the last backslash was the end
        std::string teil = std::string(laufwerk) + std::string(verzeichnis.substr(0, p));
        // Changing into the directory is the test that it exists, which is why the current one is
        // remembered above and restored after the loop.
        if (dos::changeDirectory(teil) != 0) dos::makeDirectory(teil);
    }
    if (gemerkt) dos::changeDirectory(vorher);
}

}  // namespace merida::setup
