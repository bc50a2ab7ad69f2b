// Reading a regular host file with a size bound; see hostfile.h.
#include "platform/forms/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace merida::forms {

HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::string& out) {
    out.clear();
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return HostRead::Missing;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return HostRead::Missing;
    }
    HostRead result = HostRead::Ok;
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        auto n = static_cast<std::size_t>(got);
        if (out.size() + n > limit) {
            out.append(buf, limit - out.size());
            result = HostRead::TooLarge;
            break;
        }
        out.append(buf, n);
    }
    ::close(fd);
    return result;
}

}  // namespace merida::forms
