// The two tables through which the forms library finds setup's code and data by name:
// funktionsTabelle (35 named callbacks and the null end: 36 entries, sorted by name in
// byte order) and datenTabelle
// (13 data buffers), and the three callbacks of the shell itself.
#pragma once

#include "platform/forms/forms.h"

namespace merida::setup {

inline constexpr int kAnzahlFunktionen = 35;  // named entries; the null end makes 36
inline constexpr int kAnzahlDaten = 13;

// Ends with {nullptr, nullptr}. A callback whose code is not part of this build is
// listed with a null function: the form then runs without it.
extern const merida::forms::FunctionEntry funktionsTabelle[kAnzahlFunktionen + 1];
// Ends with an all-null entry; start-up attaches auswahlDatei to the first twelve.
extern merida::forms::DataEntry datenTabelle[kAnzahlDaten + 1];

// Menu action: asks "Programm beenden ?"; -2 for J, 0 for N.
int act_ende(merida::forms::Form*);
// Begin of the settings form and end of the information form: return 1, nothing else.
int bfmEinstellung(merida::forms::Form*);
int efmInfo(merida::forms::Form*);

}  // namespace merida::setup
