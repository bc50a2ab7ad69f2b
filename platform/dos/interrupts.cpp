// Interrupt vectors as Unix-domain sockets, calls over them, and residency.
//
// Wire format of a call (little endian): the nine registers AX..BP (18 bytes), the
// number n of bytes at DS:SI that follow (4 bytes, at most 65535), then the n bytes.
// The reply is the nine registers as the driver left them.
#include "platform/dos/interrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace merida::dos {
namespace {

constexpr std::size_t kHeaderSize = 22;
constexpr std::size_t kReplySize = 18;
// Once a request has begun, the rest of it must follow within this time; an idle
// caller between calls may wait as long as it likes.
constexpr int kRequestTimeoutMs = 2000;

bool safeFolder(const std::string& dir, std::string& error) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = dir + " ist kein Ordner";
        return false;
    }
    if (st.st_uid != geteuid()) {
        error = dir + " gehört einem anderen Benutzer";
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        error = dir + " ist für andere Benutzer beschreibbar";
        return false;
    }
    return true;
}

bool socketAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Connects to a socket path; returns the fd, or -1 with errno set.
int connectTo(const std::string& path) {
    sockaddr_un addr;
    if (!socketAddress(path, addr)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// Reads exactly n bytes. timeoutMs < 0 waits for ever. False on end, error or time-out.
bool readFull(int fd, std::uint8_t* p, std::size_t n, int timeoutMs) {
    while (n > 0) {
        if (timeoutMs >= 0) {
            pollfd pfd{fd, POLLIN, 0};
            int r = poll(&pfd, 1, timeoutMs);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
        }
        ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeFull(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        ssize_t put = ::send(fd, p, n, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

void putRegisters(const RegisterFrame& r, std::uint8_t* out) {
    const std::uint16_t v[9] = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.ds, r.es, r.bp};
    for (int k = 0; k < 9; ++k) {
        out[2 * k] = static_cast<std::uint8_t>(v[k]);
        out[2 * k + 1] = static_cast<std::uint8_t>(v[k] >> 8);
    }
}

RegisterFrame getRegisters(const std::uint8_t* in) {
    std::uint16_t v[9];
    for (int k = 0; k < 9; ++k) v[k] = static_cast<std::uint16_t>(in[2 * k] | (in[2 * k + 1] << 8));
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

bool peerIsOurUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == geteuid();
}

// The socket path of the vector this process serves, for the SIGTERM handler.
char gServedPath[sizeof(sockaddr_un::sun_path)];

void onTerminate(int) {
    if (gServedPath[0]) unlink(gServedPath);
    _exit(0);
}

}  // namespace

std::string pcFolder(std::string& error) {
    std::string dir;
    if (const char* e = std::getenv("MERIDA_PC"); e && *e)
        dir = e;
    else if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x)
        dir = std::string(x) + "/merida-pc";
    else
        dir = "/tmp/merida-pc-" + std::to_string(getuid());
    if (!safeFolder(dir, error) || !safeFolder(dir + "/vectors", error)) return {};
    return dir;
}

std::string vectorPath(const std::string& pc, std::uint8_t vector) {
    char name[4];
    std::snprintf(name, sizeof name, "%02X", vector);
    return pc + "/vectors/" + name;
}

HookResult hookVector(const std::string& pc, std::uint8_t vector, void (*between)(void*),
                      void* context, HookedVector& out, std::string& error) {
    std::string path = vectorPath(pc, vector);
    sockaddr_un addr;
    if (!socketAddress(path, addr)) {
        error = path + ": Pfad zu lang";
        return HookResult::Failed;
    }
    std::string lockPath = path + ".lock";
    int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        error = lockPath + ": " + std::strerror(errno);
        if (lock >= 0) ::close(lock);
        return HookResult::Failed;
    }
    HookResult result = HookResult::Failed;
    int probe = connectTo(path);
    if (probe >= 0) {
        ::close(probe);
        result = HookResult::InUse;
    } else if (errno != ENOENT && errno != ECONNREFUSED) {
        error = path + ": " + std::strerror(errno);
    } else {
        unlink(path.c_str());  // a killed driver's socket counts as free
        if (between) between(context);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            chmod(path.c_str(), 0600);
            out = {fd, lock, vector, path};
            return HookResult::Hooked;  // the lock stays held until we listen
        }
        error = path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
    }
    ::close(lock);
    return result;
}

// Starts accepting calls and lets go of the vector's lock.
static bool startListening(HookedVector& hooked) {
    bool ok = listen(hooked.listenFd, 64) == 0;
    if (hooked.lockFd >= 0) ::close(hooked.lockFd);
    hooked.lockFd = -1;
    return ok;
}

void stayResident(HookedVector& hooked) {
    int ready[2];
    std::fflush(nullptr);
    pid_t pid = pipe2(ready, O_CLOEXEC) == 0 ? fork() : -1;
    if (pid < 0) {  // no child: serve in the foreground then
        startListening(hooked);
        return;
    }
    if (pid > 0) {
        // The foreground process ends only after the child has let go of our
        // output, so whoever reads it sees its end now.
        ::close(ready[1]);
        char c;
        while (::read(ready[0], &c, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    ::close(ready[0]);
    startListening(hooked);
    setsid();
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        if (!isatty(STDOUT_FILENO)) dup2(null, STDOUT_FILENO);
        if (!isatty(STDERR_FILENO)) dup2(null, STDERR_FILENO);
        ::close(null);
    }
    if (::write(ready[1], "r", 1) < 0) {
    }
    ::close(ready[1]);
}

int serveConnection(int fd, CallHandler handler, void (*beforeReply)()) {
    // Requests are read in large pieces; the replies of requests that were already
    // here go out together, just before we would wait for more (a caller that sent
    // ahead is not waiting for them, one that waits gets its reply at once).
    static std::uint8_t in[2 * (kHeaderSize + kMaxCallBytes)];
    static std::uint8_t out[kReplySize * 1024];
    std::size_t start = 0, end = 0, pending = 0;
    int calls = 0;
    auto sendReplies = [&] {
        if (pending == 0) return true;
        if (beforeReply) beforeReply();
        bool ok = writeFull(fd, out, pending);
        pending = 0;
        return ok;
    };
    // Makes n bytes of the current request available. At a request's start we may wait
    // as long as the caller likes; inside a request only for a short time.
    auto have = [&](std::size_t n, bool atStart) {
        while (end - start < n) {
            if (!sendReplies()) return false;
            if (start > 0) {
                std::memmove(in, in + start, end - start);
                end -= start;
                start = 0;
            }
            if (!(atStart && end == 0)) {
                pollfd pfd{fd, POLLIN, 0};
                int r = poll(&pfd, 1, kRequestTimeoutMs);
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) return false;
            }
            ssize_t got = ::read(fd, in + end, sizeof in - end);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            end += static_cast<std::size_t>(got);
        }
        return true;
    };
    while (have(kHeaderSize, true)) {
        const std::uint8_t* head = in + start;
        std::uint32_t n = head[18] | head[19] << 8 | head[20] << 16 | static_cast<std::uint32_t>(head[21]) << 24;
        if (n > kMaxCallBytes || !have(kHeaderSize + n, false)) break;
        head = in + start;
        RegisterFrame regs = getRegisters(head);
        handler(regs, head + kHeaderSize, n);
        start += kHeaderSize + n;
        ++calls;
        putRegisters(regs, out + pending);
        pending += kReplySize;
        if (pending == sizeof out && !sendReplies()) return calls;
    }
    sendReplies();
    return calls;
}

void serveVector(HookedVector& hooked, CallHandler handler, void (*beforeReply)()) {
    std::snprintf(gServedPath, sizeof gServedPath, "%s", hooked.path.c_str());
    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    for (;;) {
        int fd = accept4(hooked.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (peerIsOurUser(fd)) serveConnection(fd, handler, beforeReply);
        ::close(fd);
    }
}

InterruptLine::~InterruptLine() { close(); }

void InterruptLine::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool InterruptLine::open(const std::string& pc, std::uint8_t vector, std::string& error) {
    close();
    fd_ = connectTo(vectorPath(pc, vector));
    if (fd_ < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Interrupt %02XH ist nicht belegt", vector);
        error = text;
        return false;
    }
    return true;
}

bool InterruptLine::send(const RegisterFrame& regs, const void* data, std::size_t size, std::string& error) {
    if (size > kMaxCallBytes) size = kMaxCallBytes;
    std::uint8_t head[kHeaderSize];
    putRegisters(regs, head);
    auto n = static_cast<std::uint32_t>(size);
    for (int k = 0; k < 4; ++k) head[18 + k] = static_cast<std::uint8_t>(n >> (8 * k));
    iovec parts[2] = {{head, sizeof head}, {const_cast<void*>(data), size}};
    msghdr msg{};
    msg.msg_iov = parts;
    msg.msg_iovlen = size ? 2 : 1;
    std::size_t total = sizeof head + size;
    ssize_t put;
    do put = sendmsg(fd_, &msg, MSG_NOSIGNAL);
    while (put < 0 && errno == EINTR);
    bool ok = put >= 0;
    if (ok && static_cast<std::size_t>(put) < total) {
        // A long band may not fit the socket buffer at once: send the rest plainly.
        auto done = static_cast<std::size_t>(put);
        if (done < sizeof head) {
            ok = writeFull(fd_, head + done, sizeof head - done);
            done = sizeof head;
        }
        ok = ok && writeFull(fd_, static_cast<const std::uint8_t*>(data) + (done - sizeof head), total - done);
    }
    if (!ok) error = "Aufruf des Interrupts fehlgeschlagen";
    return ok;
}

bool InterruptLine::receive(RegisterFrame& regs, std::string& error) {
    std::uint8_t reply[kReplySize];
    if (!readFull(fd_, reply, sizeof reply, -1)) {
        error = "Der Treiber hat den Aufruf nicht beantwortet";
        return false;
    }
    regs = getRegisters(reply);
    return true;
}

bool InterruptLine::call(RegisterFrame& regs, const void* data, std::size_t size, std::string& error) {
    return send(regs, data, size, error) && receive(regs, error);
}

int vectorOwner(const std::string& pc, std::uint8_t vector) {
    int fd = connectTo(vectorPath(pc, vector));
    if (fd < 0) return -1;
    ucred cred{};
    socklen_t len = sizeof cred;
    int pid = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 ? cred.pid : -1;
    ::close(fd);
    return pid;
}

}  // namespace merida::dos
