// The parallel ports on the host: each port's bytes are collected in a buffer during
// a call and written to its sink at flush (or when the buffer is full). A sink
// written "|command" is a print command (print_command.h), one run per job.
//
// A port never blocks the driver: its sink is opened without waiting (a FIFO nobody
// reads is a printer that is off), and a sink that takes no byte for kStallMs is a
// printer that timed out: the rest of the bytes is lost, as on the PC, and until the
// sink takes bytes again the port drops them at once instead of waiting again.
#include "platform/bios/printer_port.h"

#include <signal.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <linux/lp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/bios/print_command.h"
#include "platform/dos/resident.h"
#include "platform/dos/settings.h"

namespace merida::bios {
namespace {

constexpr int kPorts = 3;
constexpr std::size_t kBufferSize = 65536;
constexpr unsigned kLpMajor = 6;
constexpr int kStallMs = 2000;

struct Port {
    char sink[4096] = {};  // resolved once, at the first use; no heap in a call
    int fd = -1;
    bool regularFile = false;  // only a file can be removed under us; devices are not checked
    bool timedOut = false;     // the sink stalled: drop bytes without waiting until it takes some
    std::size_t used = 0;
    std::uint8_t buffer[kBufferSize];
    // A command sink: the running job, whether it ends at the next flush, whether it
    // was ended by the idle timer, and a failure the next status query reports.
    PrintCommand job;
    bool endJob = false;
    volatile sig_atomic_t idleEnded = 0;
    // The failure line of a lost job, until a status query takes it. With a PC (see
    // printerUsePc) it is kept on the PC instead, in `lost`, for every process to ask.
    char failure[kFailureLineRoom] = {};
    char lost[4096] = {};
    // Why the sink did not open at the last try, as said then (empty: it opened).
    char notOpen[4300] = {};
};

Port gPorts[kPorts];

// The lost job of a port kept on the PC: written when a job fails, taken (read and
// removed) by the next status query of any process.
void keepLost(Port& p, const char* line) {
    int fd = ::open(p.lost, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd < 0) return;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::write(fd, line, std::strlen(line)) < 0) {
    }
    ::close(fd);
}

bool takeLost(Port& p, char* why, std::size_t room) {
    if (!p.lost[0]) return false;
    int fd = ::open(p.lost, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char line[sizeof p.failure];
    ssize_t n = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, line, sizeof line - 1) : -1;
    ::close(fd);
    if (n < 0 || unlink(p.lost) != 0) return false;  // somebody else took it first
    line[n] = 0;
    if (why && room) std::snprintf(why, room, "%s", line);
    return true;
}

bool isCommand(const char* sink) { return sink[0] == '|'; }

// Seconds without a byte after which a command's job ends anyway (the setting LPT_IDLE);
// also how long, up to kCommandExitMaxS, the end of a job waits for the command to exit.
unsigned idleSeconds() { return static_cast<unsigned>(dos::settingSeconds("LPT_IDLE")); }

// The idle timer: the job's input is closed (which is all the spooler needs); the
// command is waited for at the next use of the port. Port code runs with SIGALRM
// blocked, so this never cuts into it.
void onIdle(int) {
    for (Port& p : gPorts) {
        if (p.job.fd >= 0) ::close(p.job.fd);
        p.job.fd = -1;
        if (p.job.pid >= 0 || p.job.failed) p.idleEnded = 1;
    }
}

// Keeps the idle timer out of the port's code while it runs.
struct AlarmBlock {
    sigset_t old;
    AlarmBlock() {
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &s, &old);
    }
    ~AlarmBlock() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
};

// Ends the port's job: the command's input closes, and a command that did not take
// everything or did not exit with 0 is a failure line (the driver's terminal, when it
// kept one, and the drivers' log) and the answer of the next status query.
void finishJob(Port& p, int index) {
    p.endJob = false;
    p.idleEnded = 0;
    if (p.job.pid < 0 && !p.job.failed) return;
    CommandEnd end;
    int exitWait = std::min<int>(static_cast<int>(idleSeconds()), kCommandExitMaxS);
    if (!commandFinish(p.job, exitWait, end)) {
        char why[64];
        if (end.stalled) std::snprintf(why, sizeof why, "nahm %d s lang nichts an, abgebrochen", kCommandStallMs / 1000);
        else if (end.late) std::snprintf(why, sizeof why, "noch nicht fertig, nach %d s abgebrochen", exitWait);
        else std::snprintf(why, sizeof why, "Code %d", end.exitCode);
        std::snprintf(p.failure, sizeof p.failure, "LPT%d: Der Druckbefehl hat den Auftrag nicht angenommen (%s): %s%s%s",
                      index + 1, why, p.sink + 1, end.lastError[0] ? "; er meldet: " : "", end.lastError);
        dos::reportFailure(p.failure);
        if (p.lost[0]) {
            keepLost(p, p.failure);
            p.failure[0] = 0;
        }
    }
    alarm(0);
}

void writeToCommand(Port& p, int index) {
    if (p.idleEnded) finishJob(p, index);
    if (p.used > 0) {
        if (p.job.pid < 0 && !p.job.failed) {
            struct sigaction sa {};
            sa.sa_handler = onIdle;
            sa.sa_flags = SA_RESTART;
            sigaction(SIGALRM, &sa, nullptr);
            commandStart(p.job, p.sink + 1);
        }
        if (!p.job.failed) commandWrite(p.job, p.buffer, p.used);
        p.used = 0;
        if (!p.endJob) alarm(idleSeconds());
    }
    if (p.endJob) finishJob(p, index);
}

const char* sinkOf(Port& p, int index) {
    if (!p.sink[0]) {
        char name[] = "LPT1";
        name[3] = static_cast<char>('1' + index);
        const char* e = dos::setting(name);
        if (dos::settingGiven(name)) {
            std::snprintf(p.sink, sizeof p.sink, "%s", e);
        } else {  // the default is a file in the folder where the driver starts
            char cwd[4000];
            std::snprintf(p.sink, sizeof p.sink, "%s/%s", getcwd(cwd, sizeof cwd) ? cwd : ".", e);
        }
    }
    return p.sink;
}

int openSink(const char* path) {
    return ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
}

// Why the sink at path did not open (errno e), when that is a fault of the setting
// rather than a printer that is off (a FIFO nobody reads): "LPT2: /x/LPT2.PRN kann
// nicht angelegt werden, der Ordner /x fehlt". Empty otherwise.
void whyNotOpen(int index, const char* path, int e, char* why, std::size_t room) {
    if (!why || !room) return;
    why[0] = 0;
    if (e == ENXIO || e == EAGAIN || e == EWOULDBLOCK) return;
    const char* slash = std::strrchr(path, '/');
    struct stat st {};
    char folder[sizeof Port::sink];
    std::snprintf(folder, sizeof folder, "%.*s", slash && slash != path ? static_cast<int>(slash - path) : 1,
                  slash ? path : ".");
    if (e == ENOENT && (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)))
        std::snprintf(why, room, "LPT%d: %s kann nicht angelegt werden, der Ordner %s fehlt", index + 1, path, folder);
    else
        std::snprintf(why, room, "LPT%d: %s kann nicht geöffnet werden (%s)", index + 1, path, std::strerror(e));
}

long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Writes the bytes to the non-blocking sink; false when the sink failed or took no
// byte for kStallMs (at once when the port has timed out before).
bool writeSink(Port& p, const std::uint8_t* q, std::size_t n) {
    long long lastProgress = nowMs();
    bool pollSaidReady = false;
    while (n > 0) {
        ssize_t put = ::write(p.fd, q, n);
        if (put > 0) {
            q += put;
            n -= static_cast<std::size_t>(put);
            lastProgress = nowMs();
            p.timedOut = false;
            pollSaidReady = false;
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        long long left = kStallMs - (nowMs() - lastProgress);
        if (p.timedOut || left <= 0) {
            p.timedOut = true;
            return false;
        }
        // A device without poll says "ready" at once; do not spin on it.
        if (pollSaidReady) {
            timespec pause{0, 10 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        pollfd pfd{p.fd, POLLOUT, 0};
        pollSaidReady = poll(&pfd, 1, static_cast<int>(left < 100 ? left : 100)) > 0;
    }
    return true;
}

void writeOut(Port& p, int index) {
    if (isCommand(sinkOf(p, index))) {
        AlarmBlock quiet;
        writeToCommand(p, index);
        return;
    }
    if (p.used == 0) return;
    struct stat st {};
    if (p.fd >= 0 && p.regularFile) {
        // A regular file that was removed or replaced since is opened again.
        if (fstat(p.fd, &st) != 0 || st.st_nlink == 0) {
            ::close(p.fd);
            p.fd = -1;
        }
    }
    if (p.fd < 0) {
        p.fd = openSink(sinkOf(p, index));
        p.regularFile = p.fd >= 0 && fstat(p.fd, &st) == 0 && S_ISREG(st.st_mode);
        // Why it did not open is said once, until it opens again or fails otherwise.
        char why[sizeof p.notOpen];
        if (p.fd >= 0) why[0] = 0;
        else whyNotOpen(index, p.sink, errno, why, sizeof why);
        if (why[0] && std::strcmp(why, p.notOpen) != 0) dos::reportFailure(why);
        std::memcpy(p.notOpen, why, sizeof why);
    }
    // A printer that is gone, off or timed out: the bytes are lost, as on the PC (a
    // full file system or the file-size limit end a file sink the same way).
    if (p.fd >= 0 && !writeSink(p, p.buffer, p.used) && !p.timedOut) {
        ::close(p.fd);
        p.fd = -1;
    }
    p.used = 0;
}

}  // namespace

void printerSend(std::uint8_t port, std::uint8_t byte) {
    if (port >= kPorts) return;
    Port& p = gPorts[port];
    if (p.used == kBufferSize) writeOut(p, port);
    p.buffer[p.used++] = byte;
}

void printerSendText(std::uint8_t port, const std::uint8_t* bytes, std::size_t n) {
    if (port >= kPorts) return;
    Port& p = gPorts[port];
    while (n > 0) {
        if (p.used == kBufferSize) writeOut(p, port);
        std::size_t part = std::min(n, kBufferSize - p.used);
        std::memcpy(p.buffer + p.used, bytes, part);
        p.used += part;
        bytes += part;
        n -= part;
    }
}

std::uint8_t printerStatus(std::uint8_t port, char* why, std::size_t room) {
    if (why && room) why[0] = 0;
    if (port >= kPorts) return kPrinterTimeout;
    Port& p = gPorts[port];
    bool command = isCommand(sinkOf(p, port));
    if (command) {
        AlarmBlock quiet;
        if (p.idleEnded) finishJob(p, port);
    }
    // A lost job is reported once, whatever the sink; the next job starts a command again.
    if (p.failure[0]) {
        if (why && room) std::snprintf(why, room, "%s", p.failure);
        p.failure[0] = 0;
        return kPrinterTimeout;
    }
    if (takeLost(p, why, room)) return kPrinterTimeout;
    if (command) return kPrinterReady;  // as long as the command took its last job
    int fd = openSink(sinkOf(p, port));
    if (fd < 0) {
        whyNotOpen(port, p.sink, errno, why, room);
        return kPrinterTimeout;
    }
    std::uint8_t status = kPrinterReady;
    struct stat st {};
    int lines = 0;
    pollfd pfd{fd, POLLOUT, 0};
    if (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) == kLpMajor &&
        ioctl(fd, LPGETSTATUS, &lines) == 0) {
        // The status register as the BIOS shows it: busy and acknowledge inverted.
        status = static_cast<std::uint8_t>((lines & 0xF8) ^ 0x48);
    } else if (poll(&pfd, 1, 0) != 1 || !(pfd.revents & POLLOUT)) {
        status = kPrinterSelected;  // busy: the sink cannot take a byte now
    }
    ::close(fd);
    return status;
}

void printerUsePc(const std::string& pc) {
    std::string ports = pc + "/ports";
    struct stat st {};
    if (mkdir(ports.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (lstat(ports.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return;
    for (int k = 0; k < kPorts; ++k)
        std::snprintf(gPorts[k].lost, sizeof gPorts[k].lost, "%s/LPT%d", ports.c_str(), k + 1);
}

const char* printerSinkName(std::uint8_t port) { return port < kPorts ? sinkOf(gPorts[port], port) : ""; }

void printerFlush() {
    for (int k = 0; k < kPorts; ++k) writeOut(gPorts[k], k);
}

void printerEndJob(std::uint8_t port) {
    if (port < kPorts) gPorts[port].endJob = true;
}

void printerReset() {
    for (int k = 0; k < kPorts; ++k) {
        Port& p = gPorts[k];
        if (p.job.pid >= 0 || p.job.failed) {
            AlarmBlock quiet;
            finishJob(p, k);
        }
        p.failure[0] = 0;
        p.endJob = false;
        if (p.fd >= 0) ::close(p.fd);
        p.fd = -1;
        p.used = 0;
        p.sink[0] = 0;
        p.notOpen[0] = 0;
        p.timedOut = false;
    }
}

}  // namespace merida::bios
