// The log of an installation and of a reconfiguration's copy: what its box shows also
// goes into SETUP.LOG in the parameter directory, appended, in code page 437 with CR LF,
// each log under a line with its date, time and what it is. The file is written as the
// log goes on, from the moment the parameter directory is there (the first
// installation creates it on the way); a file that cannot be written costs only the
// file, never the installation, and never raises the critical-error dialogue.
#pragma once

#include <string>
#include <string_view>

#include "setup/messages/meldung.h"

namespace merida::setup {

inline constexpr std::string_view kProtokollName = "SETUP.LOG";

// Opens the log's box (a plain box of zeilen x spalten) and starts a log about anlass
// ("Erstinstallation", "Drucker").
void protokollOeffnen(Fenster& box, int zeilen, int spalten, std::string_view anlass);
// Writes a CP437 text into the box as printText does ("\n" starts a row) and into the
// file. A box that is not the open log's takes the text alone.
void protokollText(Fenster box, std::string_view text);
// Ends the log (its last line ended in the file), then "Weiter mit beliebiger Taste"
// on the box and a key.
void protokollSchliessen(Fenster& box);

// The heading line of a log: "31.12.2026 09:05:00  Drucker".
std::string protokollKopf(std::string_view anlass);

}  // namespace merida::setup
