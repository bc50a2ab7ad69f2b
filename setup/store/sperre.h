// The lock of a directory that another setup may be writing into: held while one copy
// or save writes its temporary file there, so two setups never share it. The lock
// shows nothing itself: while another setup holds the directory it asks the question
// the screen's layer registered (a box, a key) whether to try again.
#pragma once

#include <string_view>

#include "platform/dos/drives.h"

namespace merida::setup {

// Asked while another setup holds verzeichnis: true to try again, false to give up.
using BelegtFrage = bool (*)(std::string_view verzeichnis);

// Registers the question and returns the one before; with none, the lock gives up at
// once when the directory is held.
BelegtFrage belegtFrageSetzen(BelegtFrage frage);

// The lock on the directory of the DOS file path datei for one copy or save, held
// while the object lives. While another setup holds it, the registered question is
// asked until it says give up (aufgegeben()) or the directory is free. A directory
// that cannot be locked for another reason (it is not there) is left to the copy or
// save, which then fails as it would have.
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
