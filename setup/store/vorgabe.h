// The default parameter sets of the nine graphics adapters, how the adapter is
// recognised from the chosen graphics text, and the save step that rebuilds the
// working set from the adapter's set and the configuration variables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "setup/store/parameter.h"

namespace merida::setup {

// The table as it stands at program start: set 0 the CAD defaults, sets 1-9 the
// adapters CGA, Hercules, EGA, EGA Mono, VGA, VGA Mono, 800x600, 1024x768, 1280x1024.
extern const std::array<Satz, kSaetze> kParameterSaetze;

// The adapter number (0-9) of a graphics text: its first 16 characters against the
// six fixed texts (CGA, Hercules, EGA, EGA Mono, VGA Mono, VGA), then "800x600",
// "1024x768", "1280x1024" anywhere in it; 0 for none.
std::uint16_t grafikIndexVon(std::string_view grafikText);

// Every set, the working set included, as at program start.
void vorgabeZuruecksetzen();

// Copies set k (0-9) into the working set; k = 0 leaves it as it is.
void vorgabeSatzKopieren(int k);

// Line 5: the drive of the drawing directory as one character ("C" gives "3"),
// "0" for a path beginning with a blank or control character, "" for an empty one.
std::string laufwerkZeichen(std::string_view pfad);

// Rebuilds the working set before a save. flag = 1 only when the form Grafik saves a
// newly chosen adapter: line 24 then takes the adapter's aspect, and so does aspekt.
void einstellungenUebernehmen(int flag);

}  // namespace merida::setup
