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

extern char** environ;

namespace merida::bios {
namespace {

long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

bool commandStart(PrintCommand& c, const char* command) {
    c = PrintCommand{};
    // A command that exits early must give us EPIPE, not end the driver.
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
        c.failed = true;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[0], 0);
    // The spooler's chatter ("request id is ...") would land in the user's terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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
    int e = posix_spawn(&pid, sh, &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(p[0]);
    if (e != 0) {
        ::close(p[1]);
        c.failed = true;
        return false;
    }
    fcntl(p[1], F_SETFL, O_NONBLOCK);
    c.pid = pid;
    c.fd = p[1];
    return true;
}

bool commandWrite(PrintCommand& c, const std::uint8_t* bytes, std::size_t n) {
    while (c.fd >= 0 && n > 0) {
        ssize_t put = ::write(c.fd, bytes, n);
        if (put > 0) {
            bytes += put;
            n -= static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN) {
            pollfd pfd{c.fd, POLLOUT, 0};
            int r = poll(&pfd, 1, kCommandStallMs);
            if (r > 0 || (r < 0 && errno == EINTR)) continue;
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

bool commandFinish(PrintCommand& c, int& exitCode) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
    exitCode = -1;
    if (c.pid > 0) {
        int status = 0;
        long long end = nowMs() + kCommandExitMs;
        pid_t r;
        while ((r = waitpid(c.pid, &status, WNOHANG)) == 0 && nowMs() < end) {
            timespec pause{0, 5000000};
            nanosleep(&pause, nullptr);
        }
        if (r == 0) {  // still busy: it loses the job
            kill(-c.pid, SIGKILL);
            r = waitpid(c.pid, &status, 0);
        }
        if (r == c.pid)
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    bool ok = !c.failed && exitCode == 0;
    c = PrintCommand{};
    return ok;
}

}  // namespace merida::bios
