// A pseudo-terminal pair for the serial tests: the driver opens the far end's
// partner by name (MERIDA_COM1/2), the test holds the master and plays the plotter.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace merida::test {

struct Pty {
    int master = -1;
    std::string slaveName;

    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slaveName = ptsname(master);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Reads what arrived within timeoutMs (and keeps reading while more comes).
    std::string readFor(int timeoutMs) {
        std::string got;
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return got;
            char buf[256];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return got;
            got.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Reads until `count` bytes arrived or timeoutMs passed without progress.
    std::string readBytes(std::size_t count, int timeoutMs) {
        std::string got;
        while (got.size() < count) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) break;
            char buf[256];
            std::size_t want = count - got.size() < sizeof buf ? count - got.size() : sizeof buf;
            ssize_t n = ::read(master, buf, want);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    void send(char c) { (void)!::write(master, &c, 1); }

    // Waits until what the far end sent is readable on the driver's side (the kernel
    // hands it over a moment later), without taking it away.
    bool slaveReadable(int timeoutMs) const {
        int fd = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) return false;
        pollfd p{fd, POLLIN, 0};
        bool ready = poll(&p, 1, timeoutMs) > 0;
        ::close(fd);
        return ready;
    }
};

}  // namespace merida::test
