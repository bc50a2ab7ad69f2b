// Reading a regular host file with a size bound; see hostfile.h.
#include "platform/dos/hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace merida::dos {

namespace {

template <class Bytes>
HostRead readWhole(const std::string& hostPath, std::size_t limit, Bytes& out, HostFileStatus& status) {
    out.clear();
    status = {};
    // Looked at before it is opened: a FIFO or a device is never opened at all.
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) {
        status.error = errno;
        return HostRead::Missing;
    }
    if (!S_ISREG(st.st_mode)) return HostRead::Missing;
    // Not blocking, in case the name meanwhile names a FIFO; what is read is what the
    // descriptor shows.
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        status.error = errno;
        return HostRead::Missing;
    }
    status.opened = true;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return HostRead::Missing;
    }
    status.regular = true;
    status.owner = st.st_uid;
    status.mode = st.st_mode;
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
        if (got < 0) status.error = errno;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    HostRead result = status.error ? HostRead::Missing : HostRead::Ok;
    if (have > limit) {
        have = limit;
        result = HostRead::TooLarge;
    }
    out.resize(have);
    return result;
}

}  // namespace

HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::string& out, HostFileStatus* status) {
    HostFileStatus seen;
    return readWhole(hostPath, limit, out, status ? *status : seen);
}

HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::vector<std::uint8_t>& out,
                         HostFileStatus* status) {
    HostFileStatus seen;
    return readWhole(hostPath, limit, out, status ? *status : seen);
}

}  // namespace merida::dos
