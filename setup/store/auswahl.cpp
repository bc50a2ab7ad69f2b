// Choice lists: the memory copy of "setup.cl", lookups and the argument pick list.
#include "setup/store/auswahl.h"

#include "platform/forms/picklist.h"

namespace merida::setup {

// Holds the choice lists in memory and turns a stored text back into the driver name behind it. A
// lookup runs in a fixed order: abschnittWaehlen makes a section current in the shared
// auswahlDatei, auswahlSuchen scans that section, and nameAusEintrag cuts the name from the entry
// found. argumenteWaehlen fetches its section by name, so it needs none selected beforehand.
merida::forms::MemoryFile auswahlDatei(200, 80);

bool auswahlLesen(const std::string& hostPfad) { return auswahlDatei.readFile(hostPfad); }

void auswahlZuruecksetzen() { auswahlDatei.clear(); }

void abschnittWaehlen(merida::forms::MemoryFile& datei, std::string_view name) { datei.select(name); }

void auswahlSuchen(std::string& ergebnis, std::string_view schluessel, const merida::forms::MemoryFile& datei) {
    // Cleared first because einstellungenLaden reuses one string for several lookups: a miss must
    // not leave the previous entry's driver behind.
    ergebnis.clear();
    // An empty key begins every entry and would match the first one.
    if (schluessel.empty()) return;
    for (int i = 0; i < datei.count(); ++i) {
        std::string_view e = datei.entry(i);
        if (e.size() >= schluessel.size() && e.substr(0, schluessel.size()) == schluessel) {
            ergebnis = std::string(e);
            return;
        }
    }
}

std::string nameAusEintrag(std::string_view eintrag) {
    if (eintrag.size() <= kNamensOffset) return {};
    // An entry of 55 characters gives the 5 from offset 50 on.
    std::string name(eintrag.substr(kNamensOffset, 12));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r' || name.back() == '\n'))
        name.pop_back();
    return name;
}

std::string abschnittAusEintrag(std::string_view eintrag) {
    return eintrag.size() > kAbschnittsOffset ? std::string(eintrag.substr(kAbschnittsOffset)) : std::string();
}

bool argumenteWaehlen(std::string_view abschnitt, std::string& ziel) {
    // A missing section behaves as an empty one: no list, ziel unchanged, picked.
    std::vector<std::string_view> eintraege = auswahlDatei.section(abschnitt);
    if (eintraege.empty()) return true;
    merida::forms::PickList liste;
    liste.row = 10;
    liste.col = 50;
    liste.rows = 9;
    liste.width = 15;
    liste.attr = forms::kPickListAttr;
    liste.highlight = forms::kPickHighlightAttr;
    liste.title = " Parameter ";
    // open on the arguments as they are, when the list holds them
    auto ohneBlanks = [](std::string_view t) {
        // Both sides are cut to 15 because ziel is stored that way below; blanks can survive that
        // cut, so they are ignored here.
        t = t.substr(0, 15);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        return t;
    };
    for (std::size_t i = 0; i < eintraege.size(); ++i)
        if (!ohneBlanks(ziel).empty() && ohneBlanks(eintraege[i]) == ohneBlanks(ziel)) {
            liste.start = static_cast<int>(i);
            break;
        }
    int aktuell = 0;
    int gewaehlt = merida::forms::runPickList(liste, eintraege, &aktuell);
    ziel = std::string(eintraege[static_cast<std::size_t>(aktuell)].substr(0, 15));
    return gewaehlt >= 0;
}

}  // namespace merida::setup
