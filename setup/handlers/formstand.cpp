// The configuration as a form found it, and putting it back when the form saved nothing.
#include "setup/handlers/formstand.h"

#include <cstdint>

#include "setup/store/parameter.h"
#include "setup/store/variablen.h"

namespace merida::setup {

namespace forms = merida::forms;

namespace {

// What a form finds, and what comes back when it ends without its own save: the
// configuration and where it lives (the parameter directory, whether it is known, and
// whether it is an installation's, which opens the Konfiguration menu).
struct Stand {
    Konfiguration konfiguration;
    Text<80> parameterPfad;
    std::int16_t pfadBekannt = 0;
    bool geladen = false;
};
Stand jetzt() { return {konfiguration, parameterPfad, pfadBekannt, konfigurationGeladen}; }
void zurueck(const Stand& s) {
    konfiguration = s.konfiguration;
    parameterPfad = s.parameterPfad;
    pfadBekannt = s.pfadBekannt;
    konfigurationGeladen = s.geladen;
}

// The forms of setup do not nest: one is open at a time.
struct OffeneForm {
    bool offen = false;
    Stand stand;
    unsigned geschrieben = 0;  // parameterGeschrieben() when it opened
};
OffeneForm gForm;
// Before the begin handler ran: the state, and the reads of MR40.PAR until then.
Stand gVorher;
unsigned gGelesen = 0;

}  // namespace

void formOeffnet() {
    if (gForm.offen) return;  // kept open: its begin handler runs again
    gVorher = jetzt();
    gGelesen = parameterGelesen();
}

void formGeoeffnet(forms::Form* form) {
    bool endet = forms::exitCode(form) == forms::kAborted;  // its begin handler ended it
    if (gForm.offen) {
        if (endet) formBeendet(form);
        return;
    }
    Stand stand = parameterGelesen() != gGelesen ? jetzt() : gVorher;
    if (endet) {  // never opened for editing
        zurueck(stand);
        return;
    }
    gForm = {true, stand, parameterGeschrieben()};
}

void formBeendet(forms::Form* form) {
    if (!gForm.offen || forms::exitCode(form) == forms::kKeepOpen) return;
    if (parameterGeschrieben() == gForm.geschrieben) zurueck(gForm.stand);
    gForm.offen = false;
}

void formstandZuruecksetzen() { gForm = {}; }

}  // namespace merida::setup
