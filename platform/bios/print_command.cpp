// Running the command of a printer port: spawn it behind a pipe, feed it, wait for it.
#include "platform/bios/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace merida::bios {
namespace {

long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Takes what the command wrote to its standard error so far (up to 256 KiB a call, so
// a command that never stops talking cannot keep us here), keeping the last bytes: it
// never waits long on a full pipe, however much it writes.
void keepErrors(PrintCommand& c) {
    char chunk[4096];
    for (int round = 0; round < 64 && c.errorFd >= 0; ++round) {
        ssize_t n = ::read(c.errorFd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0 || errno != EAGAIN) {
                ::close(c.errorFd);
                c.errorFd = -1;
            }
            return;
        }
        std::size_t k = static_cast<std::size_t>(n);
        const char* from = chunk;
        if (k >= sizeof c.errors) {
            from += k - sizeof c.errors;
            k = sizeof c.errors;
            c.errorsUsed = 0;
        } else if (c.errorsUsed + k > sizeof c.errors) {
            std::size_t drop = c.errorsUsed + k - sizeof c.errors;
            std::memmove(c.errors, c.errors + drop, c.errorsUsed - drop);
            c.errorsUsed -= drop;
        }
        std::memcpy(c.errors + c.errorsUsed, from, k);
        c.errorsUsed += k;
    }
}

// The last line of the kept errors that is not blank, control characters as blanks.
void lastLine(const PrintCommand& c, char* out, std::size_t room) {
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    std::size_t end = c.errorsUsed;
    while (end > 0 && blank(c.errors[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && c.errors[begin - 1] != '\n') --begin;
    std::size_t n = 0;
    for (std::size_t i = begin; i < end && n + 1 < room; ++i) {
        unsigned char ch = static_cast<unsigned char>(c.errors[i]);
        out[n++] = ch < 0x20 || ch == 0x7F ? ' ' : static_cast<char>(ch);
    }
    if (room) out[n] = 0;
}

}  // namespace

bool commandStart(PrintCommand& c, const char* command) {
    c = PrintCommand{};
    // A command that exits early must give us EPIPE, not end the driver.
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    int p[2], e[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
        c.failed = true;
        return false;
    }
    if (pipe2(e, O_CLOEXEC) != 0) {
        ::close(p[0]);
        ::close(p[1]);
        c.failed = true;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[0], 0);
    // The spooler's chatter ("request id is ...") would land in the user's terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Its complaints are kept: the last one goes into the failure line.
    posix_spawn_file_actions_adddup2(&actions, e[1], 2);
    // The command gets the signals as a program expects them (SIGPIPE not ignored,
    // nothing blocked) and a process group of its own, so that a command that hangs is
    // ended with everything it started.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGALRM);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    char sh[] = "/bin/sh", dashC[] = "-c";
    char* argv[] = {sh, dashC, const_cast<char*>(command), nullptr};
    pid_t pid = -1;
    int err = posix_spawn(&pid, sh, &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(p[0]);
    ::close(e[1]);
    if (err != 0) {
        ::close(p[1]);
        ::close(e[0]);
        c.failed = true;
        return false;
    }
    fcntl(p[1], F_SETFL, O_NONBLOCK);
    fcntl(e[0], F_SETFL, O_NONBLOCK);
    c.pid = pid;
    c.fd = p[1];
    c.errorFd = e[0];
    return true;
}

bool commandWrite(PrintCommand& c, const std::uint8_t* bytes, std::size_t n) {
    long long stallEnds = nowMs() + kCommandStallMs;
    while (c.fd >= 0 && n > 0) {
        ssize_t put = ::write(c.fd, bytes, n);
        if (put > 0) {
            bytes += put;
            n -= static_cast<std::size_t>(put);
            stallEnds = nowMs() + kCommandStallMs;
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN) {
            long long left = stallEnds - nowMs();
            if (left > 0) {
                // what it says meanwhile is taken, so it never waits on us for that
                pollfd pfd[2] = {{c.fd, POLLOUT, 0}, {c.errorFd, POLLIN, 0}};
                int r = poll(pfd, 2, static_cast<int>(left));
                keepErrors(c);
                if (r >= 0 || errno == EINTR) continue;
            } else {
                c.stalled = true;
            }
        }
        break;  // EPIPE (the command is gone), a stall, or another failure
    }
    if (n > 0) {
        c.failed = true;
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
        if (c.pid > 0) kill(-c.pid, SIGTERM);  // a stalled command gives up its job
    }
    return n == 0;
}

bool commandFinish(PrintCommand& c, int exitWaitS, CommandEnd& end) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
    end = CommandEnd{};
    if (c.pid > 0) {
        int status = 0;
        long long deadline = nowMs() + 1000LL * exitWaitS;
        pid_t r;
        while ((r = waitpid(c.pid, &status, WNOHANG)) == 0 && nowMs() < deadline) {
            pollfd pfd{c.errorFd, POLLIN, 0};
            if (poll(&pfd, 1, 5) > 0) keepErrors(c);  // (a closed errorFd only waits)
        }
        if (r == 0) {  // still busy: it loses the job
            kill(-c.pid, SIGKILL);
            r = waitpid(c.pid, &status, 0);
            end.late = true;
        }
        if (r == c.pid)
            end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status)
                                             : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    keepErrors(c);  // what it wrote before it exited (what is still to come is not waited for)
    if (c.errorFd >= 0) ::close(c.errorFd);
    lastLine(c, end.lastError, sizeof end.lastError);
    end.stalled = c.stalled;
    bool ok = !c.failed && !end.late && end.exitCode == 0;
    c = PrintCommand{};
    return ok;
}

}  // namespace merida::bios
