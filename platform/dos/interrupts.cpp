// Interrupt vectors as Unix-domain sockets, calls over them, and residency.
//
// Wire format: the driver greets a connection it takes with 4 bytes ("M40" 01h). A
// call (little endian) is the nine registers AX..BP (18 bytes), the number n of bytes
// at DS:SI that follow (4 bytes, at most 65535), then the n bytes. The reply is the nine
// registers as the driver left them. A single 'Y' where a reply would begin, then the
// end of the connection, is the yield notice: every call sent after the last reply
// was not taken and goes again on a new connection. The rules are in interrupts.h.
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
#include <ctime>

#include "platform/dos/settings.h"

namespace merida::dos {
namespace {

constexpr std::size_t kHeaderSize = 22;
constexpr std::size_t kReplySize = 18;
// What the driver sends when it takes a connection, and the byte it sends before it
// closes an idle connection between jobs for another caller.
constexpr std::uint8_t kGreeting[4] = {'M', '4', '0', 0x01};
constexpr std::uint8_t kYieldNotice = 'Y';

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

long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Reads up to n bytes, until they are all here, the end, an error, or timeoutMs (< 0:
// no limit) is over; returns how many came (errno is ETIMEDOUT after a time-out).
std::size_t readSome(int fd, std::uint8_t* p, std::size_t n, int timeoutMs) {
    std::size_t got = 0;
    long long deadline = timeoutMs >= 0 ? nowMs() + timeoutMs : -1;
    while (got < n) {
        if (deadline >= 0) {
            long long left = deadline - nowMs();
            pollfd pfd{fd, POLLIN, 0};
            int r = poll(&pfd, 1, left > 0 ? static_cast<int>(left) : 0);  // what is here counts
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) errno = ETIMEDOUT;
            if (r <= 0) return got;
        }
        ssize_t k = ::read(fd, p + got, n - got);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
            if (k == 0) errno = 0;
            return got;
        }
        got += static_cast<std::size_t>(k);
    }
    return got;
}

// Writes n bytes; false when the peer does not take them within timeoutMs.
bool writeWithin(int fd, const std::uint8_t* p, std::size_t n, int timeoutMs) {
    long long deadline = nowMs() + timeoutMs;
    while (n > 0) {
        ssize_t put = ::send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            long long left = deadline - nowMs();
            pollfd pfd{fd, POLLOUT, 0};
            if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0) return false;
            continue;
        }
        if (put <= 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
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
    std::string dir = setting("PC");  // it has a default
    if (!safeFolder(dir, error) || !safeFolder(dir + "/vectors", error)) {
        error.insert(0, settingSource("PC"));
        return {};
    }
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
    // never through a symlink someone left in our folder
    int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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

namespace {

// Requests are read in large pieces; the replies of requests that were already here go
// out together, just before we would wait for more (a caller that sent ahead is not
// waiting for them, one that waits gets its reply at once).
std::uint8_t gRequests[2 * (kHeaderSize + kMaxCallBytes)];
std::uint8_t gReplies[kReplySize * 1024];

// How a connection ended.
enum class ConnectionEnd { HungUp, Malformed, TimedOut, Yielded, Dropped };

// The bytes at DS:SI a request announces.
std::uint32_t announcedBytes(const std::uint8_t* head) {
    return head[18] | head[19] << 8 | head[20] << 16 | static_cast<std::uint32_t>(head[21]) << 24;
}

// One connection being served: what of its requests is in gRequests (from start to
// end), how many reply bytes wait in gReplies, and why it ends.
struct Connection {
    int fd;
    int listenFd;
    const ServeHooks& hooks;
    int holdMs;
    std::size_t start = 0, end = 0, pending = 0;
    long long deadline = -1;  // when the request under way must be complete
    ConnectionEnd why = ConnectionEnd::HungUp;

    bool sendReplies();
    bool awaitRequest();
    bool restArrives();
    bool have(std::size_t n, bool atStart);
    bool serveNext(CallHandler handler);
};

bool Connection::sendReplies() {
    if (pending == 0) return true;
    if (hooks.beforeReply) hooks.beforeReply();
    bool ok = writeWithin(fd, gReplies, pending, holdMs);
    pending = 0;
    if (!ok) why = ConnectionEnd::TimedOut;
    return ok;
}

// Waits until the next request begins. Idle, the caller keeps the driver as long as
// nobody else waits; once somebody does, only for kYieldMs between jobs and holdMs
// inside one.
bool Connection::awaitRequest() {
    long long idleSince = nowMs();
    bool someoneWaits = false;
    for (;;) {
        pollfd pfd[2] = {{fd, POLLIN, 0}, {listenFd, POLLIN, 0}};
        int timeout = -1;
        nfds_t n = listenFd >= 0 && !someoneWaits ? 2 : 1;
        if (someoneWaits) {
            bool job = hooks.jobOpen && hooks.jobOpen();
            long long left = (job ? holdMs : kYieldMs) - (nowMs() - idleSince);
            if (left <= 0) {
                why = job ? ConnectionEnd::Dropped : ConnectionEnd::Yielded;
                return false;
            }
            timeout = static_cast<int>(left);
        }
        int r = poll(pfd, n, timeout);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (pfd[0].revents) return true;  // bytes, or the end: the read tells
        if (n == 2 && pfd[1].revents) someoneWaits = true;
    }
}

// Waits for more of the request under way, which must be complete within kRequestMs
// of its first byte.
bool Connection::restArrives() {
    if (deadline < 0) deadline = nowMs() + kRequestMs;
    for (;;) {
        long long left = deadline - nowMs();
        pollfd pfd{fd, POLLIN, 0};
        int r = left > 0 ? poll(&pfd, 1, static_cast<int>(left)) : 0;
        if (r < 0 && errno == EINTR) continue;
        if (r > 0) return true;
        why = ConnectionEnd::TimedOut;
        return false;
    }
}

// Makes n bytes of the current request available (atStart: it has not begun yet).
bool Connection::have(std::size_t n, bool atStart) {
    while (end - start < n) {
        if (!sendReplies()) return false;
        if (start > 0) {
            std::memmove(gRequests, gRequests + start, end - start);
            end -= start;
            start = 0;
        }
        if (!(atStart && end == 0 ? awaitRequest() : restArrives())) return false;
        ssize_t got = ::read(fd, gRequests + end, sizeof gRequests - end);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        end += static_cast<std::size_t>(got);
    }
    return true;
}

// Reads the next request whole, serves it and queues its reply; false when the
// connection is over.
bool Connection::serveNext(CallHandler handler) {
    deadline = -1;
    if (!have(kHeaderSize, true)) return false;
    std::uint32_t n = announcedBytes(gRequests + start);
    if (n > kMaxCallBytes) {
        why = ConnectionEnd::Malformed;
        return false;
    }
    if (!have(kHeaderSize + n, false)) return false;
    const std::uint8_t* head = gRequests + start;
    RegisterFrame regs = getRegisters(head);
    handler(regs, head + kHeaderSize, n);
    start += kHeaderSize + n;
    putRegisters(regs, gReplies + pending);
    pending += kReplySize;
    return pending < sizeof gReplies || sendReplies();
}

// Serves one accepted connection (greeting already sent) by the rules of interrupts.h;
// listenFd is the vector's listening socket (another caller waits when it has a
// connection pending), -1 for none.
void serveConnection(int fd, int listenFd, CallHandler handler, const ServeHooks& hooks, int holdMs) {
    Connection c{fd, listenFd, hooks, holdMs};
    while (c.serveNext(handler)) {
    }
    c.sendReplies();
    if (c.why == ConnectionEnd::Yielded) {
        // Nothing of this caller is left unanswered: it may come back at once.
        std::uint8_t y = kYieldNotice;
        ::send(fd, &y, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    if (hooks.connectionEnded) hooks.connectionEnded();
}

}  // namespace

void serveVector(HookedVector& hooked, CallHandler handler, const ServeHooks& hooks, int holdMs) {
    std::snprintf(gServedPath, sizeof gServedPath, "%s", hooked.path.c_str());
    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    for (;;) {
        int fd = accept4(hooked.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (peerIsOurUser(fd) && ::send(fd, kGreeting, sizeof kGreeting, MSG_NOSIGNAL | MSG_DONTWAIT) ==
                                     static_cast<ssize_t>(sizeof kGreeting)) {
            serveConnection(fd, hooked.listenFd, handler, hooks, holdMs);
        }
        ::close(fd);
    }
}

InterruptLine::~InterruptLine() { close(); }

void InterruptLine::close() {
    // A thread blocked on the connection is let go first; then it is closed.
    int fd = fd_.load();
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
    std::lock_guard<std::mutex> guard(lock_);
    fd = fd_.exchange(-1);
    if (fd >= 0) ::close(fd);
    unanswered_.clear();
    answered_ = written_ = settled_ = 0;
    replies_ = 0;
}

// Connects and waits for the driver to take the connection. Called with lock_ held
// (or before any other thread uses the line).
bool InterruptLine::connect(std::string& error) {
    char text[160];
    int fd = connectTo(path_);
    if (fd < 0) {
        std::snprintf(text, sizeof text, "Interrupt %02XH ist nicht belegt", vector_);
        error = text;
        return false;
    }
    std::uint8_t hello[sizeof kGreeting];
    std::size_t got = readSome(fd, hello, sizeof hello, waitMs_);
    if (got != sizeof hello || std::memcmp(hello, kGreeting, sizeof hello) != 0) {
        bool busy = got == 0 && errno == ETIMEDOUT;
        if (busy)
            std::snprintf(text, sizeof text, "Der Treiber auf Interrupt %02XH ist belegt (%d s gewartet)", vector_,
                          (waitMs_ + 999) / 1000);
        else
            std::snprintf(text, sizeof text, "Auf Interrupt %02XH antwortet kein Treiber", vector_);
        error = text;
        ::close(fd);
        return false;
    }
    int old = fd_.exchange(fd);
    if (old >= 0) ::close(old);
    replyStart_ = replyEnd_ = 0;
    return true;
}

bool InterruptLine::open(const std::string& pc, std::uint8_t vector, std::string& error, int waitMs) {
    close();
    path_ = vectorPath(pc, vector);
    vector_ = vector;
    waitMs_ = waitMs < 0 ? 0 : waitMs;
    std::lock_guard<std::mutex> guard(lock_);
    return connect(error);
}

namespace {
// How many bytes of gathered requests go out in one write.
constexpr std::size_t kGatherBytes = 64 * 1024;
constexpr std::size_t kInFlightBytes = 8 * kGatherBytes;
// The length of the request whose header is at p.
std::size_t requestLength(const std::uint8_t* p) { return kHeaderSize + announcedBytes(p); }
}  // namespace

// Counts the replies that came since the last look into answered_. lock_ is held.
void InterruptLine::settle() {
    std::size_t came = replies_.load(std::memory_order_acquire);
    for (; settled_ < came && answered_ < unanswered_.size(); ++settled_)
        answered_ += requestLength(unanswered_.data() + answered_);
    settled_ = came;
}

bool InterruptLine::send(const RegisterFrame& regs, const void* data, std::size_t size, std::string& error,
                         bool gather) {
    if (size > kMaxCallBytes) size = kMaxCallBytes;
    std::lock_guard<std::mutex> guard(lock_);
    if (fd_.load() < 0) {
        error = "Aufruf des Interrupts fehlgeschlagen";
        return false;
    }
    // Room for what a sender ahead of the replies has in flight (the socket's buffers
    // and the driver's), so the buffer is not moved as it fills; the answered requests
    // at its front go once they are many, and all at once when nothing waits.
    if (unanswered_.capacity() < kInFlightBytes) unanswered_.reserve(kInFlightBytes);
    settle();
    if (answered_ == unanswered_.size()) {
        unanswered_.clear();
        answered_ = written_ = 0;
    } else if (answered_ >= kGatherBytes && answered_ * 2 >= unanswered_.size()) {
        unanswered_.erase(unanswered_.begin(), unanswered_.begin() + static_cast<std::ptrdiff_t>(answered_));
        written_ -= answered_;
        answered_ = 0;
    }
    // In the buffer before it goes out: its reply may come before the write returns.
    std::size_t at = unanswered_.size();
    unanswered_.resize(at + kHeaderSize + size);
    std::uint8_t* q = unanswered_.data() + at;
    putRegisters(regs, q);
    auto n = static_cast<std::uint32_t>(size);
    for (int k = 0; k < 4; ++k) q[18 + k] = static_cast<std::uint8_t>(n >> (8 * k));
    if (size) std::memcpy(q + kHeaderSize, data, size);
    return (gather && unanswered_.size() - written_ < kGatherBytes) || writeOut(error);
}

bool InterruptLine::flush(std::string& error) {
    std::lock_guard<std::mutex> guard(lock_);
    return fd_.load() >= 0 && writeOut(error);
}

// Puts what is not on the wire yet on it. lock_ is held: nobody moves the requests.
bool InterruptLine::writeOut(std::string& error) {
    std::size_t end = unanswered_.size();
    const std::uint8_t* from = unanswered_.data() + written_;
    std::size_t n = end - written_;
    written_ = end;
    // A connection the driver closed with its yield notice is found by receive(),
    // which sends these requests again on the new one.
    if (n && !writeFull(fd_.load(), from, n) && errno != EPIPE && errno != ECONNRESET) {
        error = "Aufruf des Interrupts fehlgeschlagen";
        return false;
    }
    return true;
}

// Sends every request without a reply again, on a fresh connection. lock_ is held.
bool InterruptLine::resend(std::string& error) {
    if (!connect(error)) return false;
    settle();
    written_ = unanswered_.size();
    if (!writeFull(fd_.load(), unanswered_.data() + answered_, unanswered_.size() - answered_)) {
        error = "Aufruf des Interrupts fehlgeschlagen";
        return false;
    }
    return true;
}

bool InterruptLine::receive(RegisterFrame& regs, std::string& error) {
    for (;;) {
        if (replyEnd_ - replyStart_ >= kReplySize) {
            regs = getRegisters(replyBytes_ + replyStart_);
            replyStart_ += kReplySize;
            replies_.fetch_add(1, std::memory_order_release);
            return true;
        }
        std::size_t left = replyEnd_ - replyStart_;
        std::memmove(replyBytes_, replyBytes_ + replyStart_, left);
        replyStart_ = 0;
        replyEnd_ = left;
        ssize_t got = ::read(fd_.load(), replyBytes_ + replyEnd_, sizeof replyBytes_ - replyEnd_);
        if (got < 0 && errno == EINTR) continue;
        if (got > 0) {
            replyEnd_ += static_cast<std::size_t>(got);
            continue;
        }
        if (got == 0 && left == 1 && replyBytes_[0] == kYieldNotice) {
            // Closed between jobs for another caller: queue up again behind it.
            std::lock_guard<std::mutex> guard(lock_);
            if (fd_.load() < 0) break;  // closed by us meanwhile
            if (resend(error)) continue;
            return false;
        }
        break;
    }
    error = "Der Treiber hat den Aufruf nicht beantwortet";
    return false;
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
