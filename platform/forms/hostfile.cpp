// Reading a regular host file with a size bound; see hostfile.h.
#include "platform/forms/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace merida::forms {

namespace {

template <class Bytes>
HostRead readWhole(const std::string& hostPath, std::size_t limit, Bytes& out) {
    out.clear();
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return HostRead::Missing;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return HostRead::Missing;
    }
    // Read straight into room for the file as large as it is now (at most the limit) and
    // one byte more, which shows its end; a file that grows meanwhile is read on.
    std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    out.resize(std::min(size, limit) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have > limit) break;
            out.resize(std::min(2 * have, limit + 1));
        }
        ssize_t got = ::read(fd, out.data() + have, out.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    HostRead result = HostRead::Ok;
    if (have > limit) {
        have = limit;
        result = HostRead::TooLarge;
    }
    out.resize(have);
    ::close(fd);
    return result;
}

}  // namespace

HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::string& out) {
    return readWhole(hostPath, limit, out);
}

HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::vector<std::uint8_t>& out) {
    return readWhole(hostPath, limit, out);
}

}  // namespace merida::forms
