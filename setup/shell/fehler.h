// German texts of DOS and device errors, and the critical-error dialogue that asks
// "Wiederholen oder Abbrechen?" while the main menu runs.
#pragma once

#include <cstdint>

namespace merida::setup {

// Set to 1 when the user gives up in the critical-error dialogue; the copy engine
// clears it when it starts a file and reads it after a failure.
extern std::int16_t abbruch;

// abbruch as at program start.
void fehlerZuruecksetzen();

// The text of a critical-error code (low byte of DI): 0..12, above that "Unbek. Fehler".
const char* geraeteFehlerText(int code);

// The critical-error handler: box, German question, 'R' (retry) or 'C' (fail).
char kritischerFehler(std::uint16_t ax, std::uint16_t di);

}  // namespace merida::setup
