// Reading a tool's input file: a regular file with a bound, see eingabe.h.
#include "tools/eingabe.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/forms/hostfile.h"

namespace merida::tools {

namespace {

// Reads an input file up to a bound and, on failure, finds a German phrase for the reason.
// eingabeLesen leaves the reading to readRegularFile and looks at the path itself only afterwards,
// to word the message. The bound is given in MiB when it divides evenly: 2097152 becomes "2 MiB".
std::string groesse(std::size_t bytes) {
    if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " Bytes";
}

}  // namespace

bool eingabeLesen(const std::string& hostPfad, std::size_t grenze, std::string& inhalt, std::string& warum,
                  bool anfangGenuegt) {
    switch (forms::readRegularFile(hostPfad, grenze, inhalt)) {
    case forms::HostRead::Ok: return true;
    case forms::HostRead::TooLarge:
        if (anfangGenuegt) return true;
        warum = "ist größer als " + groesse(grenze);
        return false;
    case forms::HostRead::Missing: break;
    }
    struct stat st {};
    if (stat(hostPfad.c_str(), &st) != 0)
        warum = errno == ENOENT || errno == ENOTDIR ? "fehlt" : "ist nicht lesbar";
    else if (!S_ISREG(st.st_mode))
        warum = S_ISDIR(st.st_mode) ? "ist ein Ordner, keine Datei" : "ist keine Datei (eine FIFO oder ein Gerät)";
    else
        warum = "ist nicht lesbar";
    return false;
}

}  // namespace merida::tools
