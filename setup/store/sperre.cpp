// The lock of a directory against other setups.
#include "setup/store/sperre.h"

#include "platform/dos/files.h"

namespace merida::setup {

namespace dos = merida::dos;

namespace {
BelegtFrage gFrage = nullptr;
}  // namespace

BelegtFrage belegtFrageSetzen(BelegtFrage frage) {
    BelegtFrage vorher = gFrage;
    gFrage = frage;
    return vorher;
}

VerzeichnisSperre::VerzeichnisSperre(std::string_view datei, const dos::ResolvedPath* pfad) {
    // The directory part with its backslash; a bare name lies in the current directory.
    std::size_t ende = datei.find_last_of("\\:");
    std::string_view verzeichnis = ende == std::string_view::npos ? std::string_view(".") : datei.substr(0, ende + 1);
    for (;;) {
        dos::Handle h = -1;
        int e = pfad ? dos::lockDirectoryOf(*pfad, h) : dos::lockDirectory(verzeichnis, h);
        if (e == 0) handle_ = h;
        if (e != dos::kLockViolation) {
            fehler_ = e;
            return;
        }
        if (!gFrage || !gFrage(verzeichnis)) {
            aufgegeben_ = true;
            return;
        }
    }
}

VerzeichnisSperre::~VerzeichnisSperre() {
    if (handle_ >= 0) dos::unlockDirectory(handle_);
}

}  // namespace merida::setup
