// The path form of setup's two directory questions (the first installation and
// "Konfiguration laden"): built by the program, not read from setup.vvd.
#pragma once

#include <string_view>

namespace merida::setup {

// Shows the path form at screen row 2, column 10, 7 x 60 with a single frame in
// attribute 1: "Geben Sie den vollständigen Pfad an," and zeile2 centred on rows 1 and
// 2, "Pfad:" on row 4 and a field from column 6, 50 columns holding 80 characters, over
// programmPfad. hilfe is the field's F1 text (CP437). Returns the exit code it was left
// with (Enter answers it as F10 does); programmPfad holds what was typed, also after
// Esc.
int pfadFormular(std::string_view zeile2, std::string_view hilfe);

}  // namespace merida::setup
