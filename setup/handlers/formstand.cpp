// The configuration as a form found it, and putting it back when the form saved nothing.
#include "setup/handlers/formstand.h"

#include "setup/store/parameter.h"
#include "setup/store/variablen.h"

namespace merida::setup {

namespace forms = merida::forms;

namespace {

// The forms of setup do not nest: one is open at a time.
struct OffeneForm {
    bool offen = false;
    Konfiguration stand;
    unsigned geschrieben = 0;  // parameterGeschrieben() when it opened
};
OffeneForm gForm;

}  // namespace

void formGeoeffnet(forms::Form* form) {
    bool endet = forms::exitCode(form) == forms::kAborted;  // its begin handler ended it
    if (gForm.offen) {
        if (endet) formBeendet(form);
        return;
    }
    if (endet) return;  // never opened for editing: what the begin handler did stands
    gForm = {true, konfiguration, parameterGeschrieben()};
}

void formBeendet(forms::Form* form) {
    if (!gForm.offen || forms::exitCode(form) == forms::kKeepOpen) return;
    if (parameterGeschrieben() == gForm.geschrieben) konfiguration = gForm.stand;
    gForm.offen = false;
}

void formstandZuruecksetzen() { gForm = {}; }

}  // namespace merida::setup
