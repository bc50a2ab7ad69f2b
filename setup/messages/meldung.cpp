// The message boxes of setup on the window services of the forms runtime.
#include "setup/messages/meldung.h"

#include <algorithm>

#include "platform/forms/attributes.h"
#include "platform/forms/keys.h"
#include "platform/forms/screen.h"
#include "platform/text/cp437.h"

namespace merida::setup {

namespace forms = merida::forms;

// Null until startBild opens it; bildschirmEnde empties it again after freeing all windows, so
// that it does not point to a freed one.
Fenster statusZeile = nullptr;

namespace {

// Every box but the transient one: centred, double frame, shadow, shown, cursor off.
// The growing and shrinking effects need timing to the vertical retrace, which a
// terminal does not give, so the boxes open and close at once.
void oeffnen(Fenster& slot, int zeilen, int spalten, int attribut, std::string_view titel) {
    // The 2 extra rows and columns are the frame: 4 by 50 makes a window of 6 by 52, with text
    // rows 1 to 4 between the frame rows 0 and 5.
    Fenster w = forms::createWindow(forms::kCentred, forms::kCentred, zeilen + 2, spalten + 2, attribut,
                                    &forms::kDoubleFrame);
    // Stored before the test, so a failed open leaves null in the slot. A box still in the slot
    // would be lost unfreed: close it first.
    slot = w;
    if (!w) return;
    if (!titel.empty()) forms::setTitle(w, titel, attribut);
    forms::setShadow(w, forms::kShadowAttr, 2, 1);
    forms::showWindow(w);
    forms::hideCursor();
    forms::refresh();
}

}  // namespace

void meldungsFenster(Fenster& slot, int zeilen, int spalten) { oeffnen(slot, zeilen, spalten, forms::kBoxAttr, {}); }
void warnungsFenster(Fenster& slot, int zeilen, int spalten) {
    oeffnen(slot, zeilen, spalten, forms::kWarningAttr, " Warnung "_cp);
}
void meldungsFensterMeldung(Fenster& slot, int zeilen, int spalten) {
    oeffnen(slot, zeilen, spalten, forms::kMessageAttr, kTitelMeldung);
}
void fehlerFenster(Fenster& slot, int zeilen, int spalten) {
    oeffnen(slot, zeilen, spalten, forms::kAlertAttr, " Fehler "_cp);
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

// Takes the slot by reference so that the caller's own variable is emptied and cannot be used
// after the free.
void fensterSchliessen(Fenster& slot) {
    forms::freeWindow(slot);
    slot = nullptr;
    forms::refresh();
}

void weiterTaste(Fenster& slot) {
    // The test guards the access to height; without a box the key is still awaited.
    if (slot) fensterText(slot, slot->height - 1, forms::kCentred, "Weiter mit beliebiger Taste ..."_cp);
    forms::readKey();
    fensterSchliessen(slot);
}

int jaNeinWarten(Fenster& slot) {
    int antwort = forms::waitForLetter('J', 'N') == 'J' ? 1 : 0;
    fensterSchliessen(slot);
    return antwort;
}

void warnungZeigen(const std::vector<std::string>& zeilen, int spalten) {
    constexpr int kBreit = 76;
    // Widens only: a line of 60 raises the default 56 to 62, and the limit of 76 does not reduce a
    // larger width given by the caller.
    for (const std::string& z : zeilen) spalten = std::max(spalten, std::min(kBreit, static_cast<int>(z.size()) + 2));
    Fenster box = nullptr;
    warnungsFenster(box, static_cast<int>(zeilen.size()) + 3, spalten);
    const std::size_t raum = static_cast<std::size_t>(spalten - 2);
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const std::string& z = zeilen[i];
        // A line exceeds raum only when spalten is at least 76, so raum - 3 is never below 71
        // here.
        fensterText(box, static_cast<int>(i) + 1, -1, z.size() <= raum ? z : "..." + z.substr(z.size() - (raum - 3)));
    }
    weiterTaste(box);
}

void kurzFenster(std::string_view text) {
    Fenster w = forms::createWindow(5, 10, 15, 60, forms::kNoticeAttr, &forms::kSingleFrame);
    if (!w) return;
    forms::showWindow(w);
    forms::printText(w, text);
    // Paints the box before it is freed; without this refresh it might never reach the screen. The
    // one after the free removes it again.
    forms::refresh();
    forms::freeWindow(w);
    forms::refresh();
}

}  // namespace merida::setup
