// The choice lists of setup: the memory copy of "setup.cl", its sections, the lookup of
// an entry by its beginning, the names at fixed offsets of an entry, and the pop-up
// list in which the user picks a driver's arguments.
//
// Entry layout (offsets from 0): text 0-46 (a "*GRAFIK" entry has its mode at 47-48),
// a file or driver name at 50-61 (blank-padded), the argument section at 65 to the end.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms/memfile.h"

namespace merida::setup {

inline constexpr std::size_t kNamensOffset = 50;      // driver or file base name
inline constexpr std::size_t kAbschnittsOffset = 65;  // argument section of a driver entry
inline constexpr std::size_t kModusOffset = 47;       // graphics mode of a "*GRAFIK" entry

// The memory copy of "setup.cl": 200 lines of 80 characters, read once at start-up.
extern merida::forms::MemoryFile auswahlDatei;

// Reads "setup.cl" (a host path) into the copy; false when it cannot be read (the
// lists are then empty; setup does not look at the result).
bool auswahlLesen(const std::string& hostPfad);

// The copy empty, as at program start.
void auswahlZuruecksetzen();

// Makes the named section current; a missing section leaves nothing current.
void abschnittWaehlen(merida::forms::MemoryFile& datei, std::string_view name);

// The first entry of the current section that begins with the whole key, or "".
void auswahlSuchen(std::string& ergebnis, std::string_view schluessel, const merida::forms::MemoryFile& datei);

// The name at offset 50 of an entry: at most 12 characters, without trailing blanks,
// tabs and line ends; empty for an entry of 50 characters or fewer.
std::string nameAusEintrag(std::string_view eintrag);

// The argument section named by a "*DRUCKER" or "*PLOTTER" entry (offset 65 to the end).
std::string abschnittAusEintrag(std::string_view eintrag);

// The pop-up list of a driver's arguments at rows 10-18, columns 50-64, titled
// " Parameter ", opened on the entry ziel holds (else on the first). The entry current
// when the list closes, cut to 15 characters, goes to ziel. Returns true when picked,
// false after Esc (ziel then holds the entry the list opened on). A missing section
// shows nothing, leaves ziel alone and counts as picked; so does an empty one.
bool argumenteWaehlen(std::string_view abschnitt, std::string& ziel);

}  // namespace merida::setup
