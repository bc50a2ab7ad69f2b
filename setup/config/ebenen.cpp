// The forms Ebenenfarbe and Linientypen: layer colours and line types.
//
// A colour or line type read from a hand-edited MR40.PAR may be longer than its field
// (16 and 1 characters): the field shows its first characters, and a field that comes
// back as it was shown keeps the whole value, so saving the form loses nothing the
// user did not change.
#include "setup/config/ebenen.h"

#include <string>

#include "platform/forms/forms.h"
#include "platform/forms/screen.h"
#include "setup/config/speichern.h"
#include "setup/config/uminstall.h"
#include "setup/config/variablen.h"
#include "setup/shell/meldung.h"

namespace merida::setup {

namespace forms = merida::forms;

EbenenfarbePuffer dfmEbenenfarbe{};
LinientypenPuffer dfmLinientypen{};

namespace {

// The field's text back into the variable, unless it is the variable's own beginning.
template <std::size_t N, std::size_t M>
void zurueck(Text<N>& wert, const char (&feld)[M]) {
    std::string_view neu = pufferText(feld);
    if (neu != wert.view().substr(0, M - 1)) wert = neu;
}

}  // namespace

int bfmEbenenfarbe(forms::Form* form) {
    konfigurationOeffnen(form);
    if (forms::exitCode(form) == forms::kAborted) return 1;
    for (std::size_t i = 0; i < kEbenen; ++i) {
        pufferSetzen(dfmEbenenfarbe.ebene[i].farbe, ebenenFarbe[i]);
        pufferSetzen(dfmEbenenfarbe.ebene[i].linientyp, ebenenLinientyp[i]);
    }
    forms::redisplay(form);
    if (statusZeile) {
        forms::clearWindow(statusZeile);
        forms::writeText(statusZeile, 0, 0, " Verlassen und Speichern mit F10, Auswahlliste mit F2");
        forms::refresh();
    }
    return 1;
}

int efmEbenenfarbe(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    for (std::size_t i = 0; i < kEbenen; ++i) {
        zurueck(ebenenFarbe[i], dfmEbenenfarbe.ebene[i].farbe);
        zurueck(ebenenLinientyp[i], dfmEbenenfarbe.ebene[i].linientyp);
    }
    Fenster keins = nullptr;
    konfigurationSpeichern(keins, 0, false);
    return 1;
}

int bfmLinientypen(forms::Form* form) {
    konfigurationOeffnen(form);
    if (forms::exitCode(form) == forms::kAborted) return 1;
    dfmLinientypen.linientypen = linientypen ? 1 : 0;
    forms::redisplay(form);
    return 1;
}

int efmLinientypen(forms::Form* form) {
    if (forms::exitCode(form) == forms::kAborted) return 1;
    forms::storeFields(form);
    linientypen = dfmLinientypen.linientypen != 0;
    Fenster keins = nullptr;
    konfigurationSpeichern(keins, 0, true);
    return 1;
}

}  // namespace merida::setup
