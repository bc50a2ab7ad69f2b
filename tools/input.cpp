// Reading a tool's input file: a regular file with a bound, see input.h.
#include "tools/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/hostfile.h"

namespace merida::tools {

namespace {

std::string sizeText(std::size_t bytes) {
    if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " Bytes";
}

// Why a file that is no regular one, or none at all, cannot be read.
std::string whyNot(const std::string& hostPath) {
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? "fehlt" : "ist nicht lesbar";
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? "ist ein Ordner, keine Datei" : "ist keine Datei (eine FIFO oder ein Gerät)";
    return "ist nicht lesbar";
}

template <class Bytes>
bool readBytes(const std::string& hostPath, std::size_t limit, Bytes& bytes, std::string& why, bool startWillDo) {
    switch (dos::readRegularFile(hostPath, limit, bytes)) {
    case dos::HostRead::Ok: return true;
    case dos::HostRead::TooLarge:
        if (startWillDo) return true;
        why = "ist größer als " + sizeText(limit);
        return false;
    case dos::HostRead::Missing: break;
    }
    why = whyNot(hostPath);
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

bool openInput(const std::string& hostPath, std::ifstream& in, std::string& why) {
    // Opened without waiting and looked at through the descriptor, so what the stream
    // reads is the regular file that was checked, whatever the name meanwhile names.
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        why = whyNot(hostPath);
        return false;
    }
    in.open("/proc/self/fd/" + std::to_string(fd), std::ios::binary);
    ::close(fd);
    if (!in) why = "ist nicht lesbar";
    return static_cast<bool>(in);
}

}  // namespace merida::tools
