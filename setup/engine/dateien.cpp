// The diskettes' file list: which rows apply, their names, and the first installation's
// copy of them all.
#include "setup/engine/dateien.h"

#include "setup/store/variablen.h"
#include "setup/engine/kopieren.h"

namespace merida::setup {

namespace {

// Turns the constant table into lists of files to copy. gilt tests a row's condition and
// namensTeil fetches the chosen name, both from the configuration variables at the moment of the
// call, so the choices must be set before a list is built. dateienKopieren then works through the
// full list in table order.
bool gilt(Wenn wenn) {
    switch (wenn) {
    case Wenn::Immer: return true;
    case Wenn::Herc: return grafikTreiber.view() == "HERC";
    case Wenn::Grafikprozessor: return grafikTreiber.view() == "HGSC" || grafikTreiber.view() == "TIGA";
    case Wenn::Ems: return emsNutzen;
    case Wenn::OhneEms: return !emsNutzen;
    case Wenn::Tablett: return !tablettName.empty();
    }
    return false;
}

// The view points into the variable's own storage; kopie copies it into a string at once.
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

Kopie kopie(const DateiZeile& z) {
    // With grafikTreiber "HERC" the text ".BGI" gives "HERC.BGI"; a Fest row has an empty first
    // part and keeps its text alone.
    return Kopie{z.diskette, std::string(namensTeil(z.name)) + std::string(z.text), z.ziel};
}

}  // namespace

std::vector<Kopie> kopierListe() {
    std::vector<Kopie> liste;
    for (const DateiZeile& z : kDateiListe)
        if (gilt(z.wenn)) liste.push_back(kopie(z));
    return liste;
}

std::vector<Kopie> kopierListe(KopierForm form) {
    std::vector<Kopie> liste;
    for (const DateiZeile& z : kDateiListe) {
        if (z.form != form || !gilt(z.wenn)) continue;
        Kopie k = kopie(z);
        // Without a graphics driver the name would be just ".BGI"; cleared, it makes the copy step
        // fail before it looks for a diskette.
        if (z.name != DateiName::Fest && namensTeil(z.name).empty()) k.datei.clear();
        liste.push_back(std::move(k));
    }
    return liste;
}

KopierErgebnis dateienKopieren(Fenster protokoll) {
    for (const Kopie& k : kopierListe()) {
        KopierErgebnis r = k.ziel == ZielVerzeichnis::Programm ? kopierSchritt(k.datei, k.diskette, protokoll)
                                                               : kopierSchrittZeichnung(k.datei, k.diskette, protokoll);
        // Files copied before the failure stay in place.
        if (r.code != 0) return r;
    }
    return {};
}

}  // namespace merida::setup
