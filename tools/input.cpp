// Reading a tool's input file: a regular file with a bound, see input.h.
#include "tools/input.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/forms/hostfile.h"

namespace merida::tools {

namespace {

std::string sizeText(std::size_t bytes) {
    if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " Bytes";
}

template <class Bytes>
bool readBytes(const std::string& hostPath, std::size_t limit, Bytes& bytes, std::string& why, bool startWillDo) {
    switch (forms::readRegularFile(hostPath, limit, bytes)) {
    case forms::HostRead::Ok: return true;
    case forms::HostRead::TooLarge:
        if (startWillDo) return true;
        why = "ist größer als " + sizeText(limit);
        return false;
    case forms::HostRead::Missing: break;
    }
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0)
        why = errno == ENOENT || errno == ENOTDIR ? "fehlt" : "ist nicht lesbar";
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? "ist ein Ordner, keine Datei" : "ist keine Datei (eine FIFO oder ein Gerät)";
    else
        why = "ist nicht lesbar";
    return false;
}

}  // namespace

bool readInput(const std::string& hostPath, std::size_t limit, std::string& bytes, std::string& why,
               bool startWillDo) {
    return readBytes(hostPath, limit, bytes, why, startWillDo);
}

bool readInput(const std::string& hostPath, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& why) {
    return readBytes(hostPath, limit, bytes, why, false);
}

}  // namespace merida::tools
