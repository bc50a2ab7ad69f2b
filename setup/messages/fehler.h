// German texts of DOS and device errors, the critical-error dialogue that asks
// "Wiederholen oder Abbrechen?" while the main menu runs, the question of a directory
// that another setup is writing into, the diskette prompt, and the error box of the parameter file.
#pragma once

#include <cstdint>
#include <string_view>


namespace merida::setup {

// The text of a critical-error code (low byte of DI): 0..12, above that "Unbek. Fehler".
const char* geraeteFehlerText(int code);

// The critical-error handler: box, German question, 'R' (retry) or 'C' (fail). A
// failed operation returns the error value of a failed critical error
// (dos::isCriticalErrorValue): that is how its caller learns that the user gave up.
char kritischerFehler(std::uint16_t ax, std::uint16_t di);

// The question of the directory lock (store/sperre) while another setup holds
// verzeichnis: a box says so and waits for a key; false for Esc (give up), true for any
// other key (try again).
bool verzeichnisBelegt(std::string_view verzeichnis);

// The diskette prompt's text before the marker.
inline constexpr std::string_view kDisketteEinlegen = "Legen Sie die Diskette  ";

// The question of the copy (engine/kopieren) while the marker file of a diskette is not
// there: "Legen Sie die Diskette  <marker>  ein.", the host folder that is its drive (or
// that none is), "Mit Esc geben Sie auf."; false for Esc (give up the diskette), true
// for any other key (look again).
bool disketteFragen(std::string_view marker);

// The error box of the parameter file: " Fehler ", attribute 25, 4 x 50, the text of
// a POSIX error number, then a key.
void parameterFehler(int posixFehler);

}  // namespace merida::setup
