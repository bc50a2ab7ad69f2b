// The message boxes of setup on the window services of the forms runtime.
#include "setup/shell/meldung.h"

#include "platform/forms/keys.h"
#include "platform/forms/screen.h"
#include "platform/text/cp437.h"

namespace merida::setup {

namespace forms = merida::forms;

Fenster statusZeile = nullptr;

namespace {

constexpr int kSchattenAttribut = 23;

// Every box but the transient one: centred, double frame, shadow, shown, cursor off.
// The growing and shrinking effects need timing to the vertical retrace, which a
// terminal does not give, so the boxes open and close at once.
void oeffnen(Fenster& slot, int zeilen, int spalten, int attribut, std::string_view titel) {
    Fenster w = forms::createWindow(forms::kCentred, forms::kCentred, zeilen + 2, spalten + 2, attribut,
                                    &forms::kDoubleFrame);
    slot = w;
    if (!w) return;
    if (!titel.empty()) forms::setTitle(w, titel, attribut);
    forms::setShadow(w, kSchattenAttribut, 2, 1);
    forms::showWindow(w);
    forms::hideCursor();
    forms::refresh();
}

}  // namespace

void MeldungsFenster(Fenster& slot, int zeilen, int spalten) { oeffnen(slot, zeilen, spalten, 15, {}); }
void warnungsFenster(Fenster& slot, int zeilen, int spalten) {
    oeffnen(slot, zeilen, spalten, 25, " Warnung "_cp);
}
void meldungsFensterMeldung(Fenster& slot, int zeilen, int spalten) {
    oeffnen(slot, zeilen, spalten, 10, " Meldung "_cp);
}
void fehlerFenster(Fenster& slot, int zeilen, int spalten) {
    oeffnen(slot, zeilen, spalten, 24, " Fehler "_cp);
}
void farbFenster(Fenster& slot, int zeilen, int spalten, int attribut) {
    oeffnen(slot, zeilen, spalten, attribut, {});
}
void titelFenster(Fenster& slot, int zeilen, int spalten, std::string_view titel, int attribut) {
    oeffnen(slot, zeilen, spalten, attribut, titel);
}

void fensterText(Fenster slot, int zeile, int spalte, std::string_view text) {
    forms::writeText(slot, zeile, spalte, text);
}

void fensterSchliessen(Fenster& slot) {
    forms::freeWindow(slot);
    slot = nullptr;
    forms::refresh();
}

void weiterTaste(Fenster& slot) {
    if (slot) fensterText(slot, slot->height - 1, forms::kCentred, "Weiter mit beliebiger Taste ..."_cp);
    forms::readKey();
    fensterSchliessen(slot);
}

int jaNeinWarten(Fenster& slot) {
    int antwort = -1;
    while (antwort < 0) {
        int k = forms::readKey();
        if (k < 0 || k > 255) continue;  // function and cursor keys
        char c = text::asciiUpper(static_cast<char>(k));
        if (c == 'J') antwort = 1;
        else if (c == 'N') antwort = 0;
    }
    fensterSchliessen(slot);
    return antwort;
}

void kurzFenster(std::string_view text) {
    Fenster w = forms::createWindow(5, 10, 15, 60, 9, &forms::kSingleFrame);
    if (!w) return;
    forms::showWindow(w);
    forms::printText(w, text);
    forms::refresh();
    forms::freeWindow(w);
    forms::refresh();
}

}  // namespace merida::setup
