// What a form of setup leaves behind when it ends: its own save, or else every
// configuration variable as it was when the form opened, with the parameter directory,
// whether the installation directory is known and whether an installation's
// configuration is loaded. A choice that was refused, abandoned
// with Esc or not copied therefore never reaches the save of another form, and a first
// installation left with Esc leaves the run as it was before it.
// The binding table wraps the begin and end handler of every form that saves.
#pragma once

#include "platform/forms/forms.h"

namespace merida::setup {

// Before the begin handler: the variables as the form finds them.
void formOeffnet();
// After the begin handler: the first time, the variables are remembered as the form
// found them, or as its begin handler loaded them from MR40.PAR (what a begin handler
// only prepares, as the first installation empties the sizes, is nobody's choice yet).
// A begin handler that ends its form leaves them so too. A form kept open for a
// correction runs its begin handler again and stays the form it was.
void formGeoeffnet(merida::forms::Form* form);
// After the end handler: unless the form stays open, the remembered variables come
// back when MR40.PAR was not written since the form opened.
void formBeendet(merida::forms::Form* form);
// No form open, as at start-up.
void formstandZuruecksetzen();

template <merida::forms::Callback beginn>
int beginnMitStand(merida::forms::Form* form) {
    formOeffnet();
    int r = beginn(form);
    formGeoeffnet(form);
    return r;
}
template <merida::forms::Callback ende>
int endeMitStand(merida::forms::Form* form) {
    int r = ende(form);
    formBeendet(form);
    return r;
}

}  // namespace merida::setup
