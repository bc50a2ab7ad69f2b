// Path helpers of setup: the trailing backslash of a directory, splitting a DOS path
// into drive and directory, and creating every missing directory of a chain.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace merida::setup {

// Appends "\" when the last character is not a backslash. An empty path stays empty.
void schraegstrichAnhaengen(std::string& pfad);
// The same on a NUL-terminated text in a buffer of raum bytes; a full buffer stays as it is.
void schraegstrichAnhaengen(char* pfad, std::size_t raum);

// "C:\MERIDA\CAD\" -> drive "C:", directory "\MERIDA\CAD\". A path without a drive
// gives an empty drive and the whole text as directory.
void pfadTeilen(std::string_view pfad, std::string& laufwerk, std::string& verzeichnis);

// Creates every directory of the chain that does not exist: drive like "C:", directory
// like "\MERIDA\CAD\". The current directory of the current drive is the same
// afterwards. Failures are not reported.
void pfadAnlegen(std::string_view laufwerk, std::string_view verzeichnis);

}  // namespace merida::setup
