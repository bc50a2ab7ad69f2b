// What the fuzz targets that work on files share: a scratch folder of their own, gone
// when the run ends, and a vector held by the fuzzing process itself (a socket that
// listens, as a resident driver's does, so that the readers find the vector in use).
#pragma once

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos/interrupts.h"

namespace merida::fuzz {

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

// A new folder under TMPDIR (else /tmp), removed at exit.
inline std::string scratchFolder(const char* name) {
    static std::filesystem::path made;
    static const struct Remover {
        ~Remover() {
            std::error_code ignored;
            if (!made.empty()) std::filesystem::remove_all(made, ignored);
        }
    } remover;
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + ".XXXXXX";
    check(made.empty() && mkdtemp(dir.data()) != nullptr);
    made = dir;
    return dir;
}

// Holds the vector on the PC: the socket listens and is never served; who connects
// to look at it is taken away by dropCallers.
inline int holdVector(const std::string& pc, std::uint8_t vector) {
    std::string path = dos::vectorPath(pc, vector);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    check(path.size() < sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    check(fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 64) == 0);
    return fd;
}

inline void dropCallers(int vectorFd) {
    for (int taken; (taken = accept(vectorFd, nullptr, nullptr)) >= 0;) close(taken);
}

}  // namespace merida::fuzz
