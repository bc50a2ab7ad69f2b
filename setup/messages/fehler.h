// German texts of DOS and device errors, the critical-error dialogue that asks
// "Wiederholen oder Abbrechen?" while the main menu runs, and the lock of a directory
// that another setup may be writing into.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/drives.h"

namespace merida::setup {

// The text of a critical-error code (low byte of DI): 0..12, above that "Unbek. Fehler".
const char* geraeteFehlerText(int code);

// The critical-error handler: box, German question, 'R' (retry) or 'C' (fail). A
// failed operation returns the error value of a failed critical error
// (dos::isCriticalErrorValue): that is how its caller learns that the user gave up.
char kritischerFehler(std::uint16_t ax, std::uint16_t di);

// The lock on the directory of the DOS file path datei for one copy or save, held
// while the object lives, so two setups never write the same temporary file. While
// another setup holds it, a box says so and waits for a key: Esc gives up
// (aufgegeben()), any other key tries again. A directory that cannot be locked for
// another reason (it is not there) is left to the copy or save, which then fails as it
// would have.
class VerzeichnisSperre {
public:
    // pfad, when given, is the caller's look-up of datei (its folder is not looked up again).
    explicit VerzeichnisSperre(std::string_view datei, const dos::ResolvedPath* pfad = nullptr);
    ~VerzeichnisSperre();
    VerzeichnisSperre(const VerzeichnisSperre&) = delete;
    VerzeichnisSperre& operator=(const VerzeichnisSperre&) = delete;
    bool aufgegeben() const { return aufgegeben_; }
    // The lock's handle (dos::lockDirectory), -1 when the directory could not be locked.
    int handle() const { return handle_; }
    // Why it could not be locked (the DOS error of the look-up), 0 when it was.
    int fehler() const { return fehler_; }

private:
    int handle_ = -1;
    int fehler_ = 0;
    bool aufgegeben_ = false;
};

}  // namespace merida::setup
