// The descriptions beside the vectors and the drivers' log; see resident.h.
#include "platform/dos/resident.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/dos/interrupts.h"

namespace merida::dos {
namespace {

// Set by reportAs; fixed storage, so a failure line costs no heap.
char gLog[4096];
char gWho[64];

// Opens a file of the PC folder for writing without following a link and keeps it
// only when it is a regular file (a FIFO put there would make us wait).
int openPcFile(const char* path, int flags) {
    // O_NONBLOCK makes opening a FIFO without a reader fail at once. The mode 0600 counts only
    // when the file is created here.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, 0600);
    struct stat st {};
    // A FIFO that already has a reader does open, so the type is checked on the descriptor itself.
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

std::string infoPath(const std::string& pc, std::uint8_t vector) { return vectorPath(pc, vector) + ".info"; }

}  // namespace

std::string driversLog(const std::string& pc) { return pc + "/drivers.log"; }

void reportAs(const std::string& pc, std::string_view program, std::uint8_t vector) {
    std::snprintf(gLog, sizeof gLog, "%s", driversLog(pc).c_str());
    // The program name is cut to 40 bytes, so with the blank, two hex digits and "h" it takes at
    // most 44 and fits gWho.
    std::snprintf(gWho, sizeof gWho, "%.*s %02Xh", static_cast<int>(std::min<std::size_t>(program.size(), 40)),
                  program.data(), vector);
    tzset();  // read the time zone now: localtime_r must not allocate later
}

void reportFailure(std::string_view line, bool show) {
    if (show) {
        char shown[4200];
        int n = std::snprintf(shown, sizeof shown, "%.*s\n", static_cast<int>(std::min<std::size_t>(line.size(), 4096)),
                              line.data());
        if (n > 0 && ::write(STDOUT_FILENO, shown, std::min(static_cast<std::size_t>(n), sizeof shown - 1)) < 0) {
        }
    }
    // Empty until reportAs has run; the line then reaches only standard output.
    if (!gLog[0]) return;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char entry[4300];
    // The stamp takes 20 bytes; with gWho (at most 63), the separator, 4096 bytes of line and the
    // line end, the entry stays below 4300.
    std::size_t n = std::strftime(entry, 32, "%Y-%m-%d %H:%M:%S ", &tm);
    int k = std::snprintf(entry + n, sizeof entry - n, "%s: %.*s\n", gWho,
                          static_cast<int>(std::min<std::size_t>(line.size(), 4096)), line.data());
    if (k <= 0) return;
    n = std::min(n + static_cast<std::size_t>(k), sizeof entry - 1);
    // Opened anew for each line, so a deleted log comes back; O_APPEND puts each entry at the end
    // even when several drivers share the log.
    int fd = openPcFile(gLog, O_APPEND);
    if (fd < 0) return;
    if (::write(fd, entry, n) < 0) {
    }
    ::close(fd);
}

void describeVector(const std::string& pc, std::uint8_t vector, const Resident& r) {
    int fd = openPcFile(infoPath(pc, vector).c_str(), O_TRUNC);
    if (fd < 0) return;
    // residentOn splits at the first two tabs and the first line end: program and channel must
    // hold neither, the sink no line end.
    std::string text = r.program + "\t" + r.channel + "\t" + r.sink + "\n";
    if (::write(fd, text.data(), text.size()) < 0) {
    }
    ::close(fd);
}

bool residentOn(const std::string& pc, std::uint8_t vector, Resident& out) {
    int pid = vectorOwner(pc, vector);
    if (pid <= 0) return false;
    // Set before the file is tried, so each early return below leaves the process id as the
    // answer.
    out = Resident{"Prozess " + std::to_string(pid), "", ""};
    int fd = ::open(infoPath(pc, vector).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    char buf[8192];
    struct stat st {};
    ssize_t n = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, buf, sizeof buf) : -1;
    ::close(fd);
    std::string text(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    // "PCL300\tLPT1\t/x/LPT1.PRN\n" gives a = 6, b = 11, e = 23: channel is 4 bytes from 7, sink
    // 11 bytes from 12.
    std::size_t a = text.find('\t'), b = a == std::string::npos ? a : text.find('\t', a + 1);
    std::size_t e = text.find('\n');
    // Without a line end the description is empty or incomplete and is not used.
    if (b == std::string::npos || e == std::string::npos || e < b) return true;
    out = Resident{text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1, e - b - 1)};
    return true;
}

std::string residentText(const Resident& r) {
    return r.channel.empty() ? r.program : r.program + " auf " + r.channel + " → " + r.sink;
}

void forgetVector(const std::string& pc, std::uint8_t vector) { unlink(infoPath(pc, vector).c_str()); }

}  // namespace merida::dos
