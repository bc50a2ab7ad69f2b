// The parallel ports on the host: each port's bytes are collected in a buffer during
// a call and written to its sink at flush (or when the buffer is full).
#include "platform/bios/printer_port.h"

#include <fcntl.h>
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

namespace merida::bios {
namespace {

constexpr int kPorts = 3;
constexpr std::size_t kBufferSize = 65536;
constexpr unsigned kLpMajor = 6;

struct Port {
    char sink[4096] = {};  // resolved once, at the first use; no heap in a call
    int fd = -1;
    bool regularFile = false;  // only a file can be removed under us; devices are not checked
    std::size_t used = 0;
    std::uint8_t buffer[kBufferSize];
};

Port gPorts[kPorts];

const char* sinkOf(Port& p, int index) {
    if (!p.sink[0]) {
        char name[] = "MERIDA_LPT1";
        name[10] = static_cast<char>('1' + index);
        if (const char* e = std::getenv(name); e && *e) {
            std::snprintf(p.sink, sizeof p.sink, "%s", e);
        } else {
            char cwd[4000];
            std::snprintf(p.sink, sizeof p.sink, "%s/LPT%c.PRN", getcwd(cwd, sizeof cwd) ? cwd : ".", '1' + index);
        }
    }
    return p.sink;
}

int openSink(const char* path, int extraFlags) {
    return ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | extraFlags, 0644);
}

void writeOut(Port& p, int index) {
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
        p.fd = openSink(sinkOf(p, index), 0);
        p.regularFile = p.fd >= 0 && fstat(p.fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    const std::uint8_t* q = p.buffer;
    std::size_t n = p.used;
    while (p.fd >= 0 && n > 0) {
        ssize_t put = ::write(p.fd, q, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {  // the printer is gone: the bytes are lost, as on the PC
            ::close(p.fd);
            p.fd = -1;
            break;
        }
        q += put;
        n -= static_cast<std::size_t>(put);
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

std::uint8_t printerStatus(std::uint8_t port) {
    if (port >= kPorts) return kPrinterTimeout;
    Port& p = gPorts[port];
    int fd = openSink(sinkOf(p, port), O_NONBLOCK);
    if (fd < 0) return kPrinterTimeout;
    std::uint8_t status = kPrinterReady;
    struct stat st {};
    int lines = 0;
    if (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) == kLpMajor &&
        ioctl(fd, LPGETSTATUS, &lines) == 0) {
        // The status register as the BIOS shows it: busy and acknowledge inverted.
        status = static_cast<std::uint8_t>((lines & 0xF8) ^ 0x48);
    }
    ::close(fd);
    return status;
}

void printerFlush() {
    for (int k = 0; k < kPorts; ++k) writeOut(gPorts[k], k);
}

void printerReset() {
    for (Port& p : gPorts) {
        if (p.fd >= 0) ::close(p.fd);
        p.fd = -1;
        p.used = 0;
        p.sink[0] = 0;
    }
}

}  // namespace merida::bios
