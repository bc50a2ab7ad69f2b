// The two tables through which the forms library finds setup's code and data by name:
// funktionsTabelle (35 named callbacks and the null end, sorted by name in byte order)
// and datenTabelle (13 data buffers); and the form Info and act_ende, the shell's own.
#pragma once

#include <string_view>

#include "platform/forms/forms.h"

namespace merida::setup {

inline constexpr int kAnzahlFunktionen = 35;  // named entries; the null end makes 36
inline constexpr int kAnzahlDaten = 13;

// The form Info: the version shown.
struct InfoPuffer { char version[11]; };
extern InfoPuffer dfm_Info;

// Ends with {nullptr, nullptr}; the build checks that it is sorted. A callback whose
// code is not part of this build is listed with a null function: the form then runs
// without it.
extern const merida::forms::FunctionEntry funktionsTabelle[kAnzahlFunktionen + 1];
// Ends with an all-null entry; start-up attaches auswahlDatei to the first twelve.
extern merida::forms::DataEntry datenTabelle[kAnzahlDaten + 1];

// Menu action: asks kBeendenFrage; -2 for J, 0 for N.
inline constexpr std::string_view kBeendenFrage = "Programm beenden ?";
int act_ende(merida::forms::Form*);
// Begin of the settings form and end of the information form: return 1, nothing else.
int bfmEinstellung(merida::forms::Form*);
int efmInfo(merida::forms::Form*);

}  // namespace merida::setup
