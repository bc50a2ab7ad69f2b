// The installation's file list: which rows apply, their names, and the copy of them all.
#include "setup/install/dateien.h"

#include "setup/config/variablen.h"
#include "setup/install/kopieren.h"

namespace merida::setup {

namespace {

// Reads the variables at the moment of the call, so the driver, EMS and tablet choices must be set
// before the list is built.
bool gilt(Wenn wenn) {
    switch (wenn) {
    case Wenn::Immer: return true;
    case Wenn::Herc: return grafikTreiber.view() == "HERC";
    case Wenn::Hgsc: return grafikTreiber.view() == "HGSC";
    case Wenn::Tiga: return grafikTreiber.view() == "TIGA";
    case Wenn::Ems: return emsNutzen;
    case Wenn::OhneEms: return !emsNutzen;
    case Wenn::Tablett: return !tablettName.empty();
    }
    // Reached only by a value outside the enumerators; such a row is left out.
    return false;
}

// The view points into the variable itself, so kopierListe copies it into a string at once. Fest
// gives an empty part: the row's text is then the whole name.
std::string_view namensTeil(DateiName name) {
    switch (name) {
    case DateiName::Fest: return {};
    case DateiName::DruckerTreiber: return druckerTreiber;
    case DateiName::PlotterTreiber: return plotterTreiber;
    case DateiName::GrafikTreiber: return grafikTreiber;
    case DateiName::TablettName: return tablettName;
    }
    return {};
}

}  // namespace

std::vector<Kopie> kopierListe() {
    std::vector<Kopie> liste;
    // Rows keep the order of the table, and the variable part goes before the row's text.
    for (const DateiZeile& z : kDateiListe)
        if (gilt(z.wenn)) liste.push_back(Kopie{z.diskette, std::string(namensTeil(z.name)) + std::string(z.text), z.ziel});
    return liste;
}

// Stops at the first step that does not return 0 and passes its code on; files copied before it
// stay where they are.
int dateienKopieren(Fenster protokoll) {
    for (const Kopie& k : kopierListe()) {
        int r = k.ziel == ZielVerzeichnis::Programm ? kopierSchritt(k.datei, k.diskette, protokoll)
                                                    : kopierSchrittZeichnung(k.datei, k.diskette, protokoll);
        if (r != 0) return r;
    }
    return 0;
}

}  // namespace merida::setup
