// entlade: ends every resident driver of this PC and frees its vectors, and says which
// it unloaded ("Vektor 79h: PCL300 entladen.", or "Kein Treiber geladen."). A driver
// that does not end within 2 s is named on standard error and the exit code is 1, as
// it is when the PC's folder cannot be used. "entlade -l" ends nothing and lists the
// resident drivers instead: vector, program, channel, and where the channel prints.
//
// Only our own drivers are ended: the vector's name must be a socket itself (not a
// symlink to one elsewhere), and the process listening on it must run one of the
// driver programs of the table (drivers/programs.h), by its name or its DOS name.
// Anything else in the vectors folder is left alone. The vectors' lock files go too,
// unless a driver starting just now holds one.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/programs.h"
#include "platform/dos/files.h"
#include "platform/dos/settings.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/resident.h"

namespace {

bool isVectorName(const std::string& n) {
    return n.size() == 2 && std::isxdigit(static_cast<unsigned char>(n[0])) &&
           std::isxdigit(static_cast<unsigned char>(n[1]));
}

// True when the process runs one of the driver programs: under its own name, or as
// installed from the distribution under its DOS name (PCL300.EXE).
bool runsADriver(int pid) {
    char exe[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t n = readlink(link.c_str(), exe, sizeof exe - 1);
    if (n <= 0) return false;
    std::string_view path(exe, static_cast<std::size_t>(n));
    std::string name(path.substr(path.find_last_of('/') + 1));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.ends_with(".EXE")) name.resize(name.size() - 4);
    for (const merida::driver::DriverTable& d : merida::driver::kPrograms) {
        std::string own(d.name);
        for (char& c : own) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == own || name + ".EXE" == d.dosName) return true;
    }
    return false;
}

// A vector to free: its number, the process to wait on (-1 when none), and the driver
// told to end there (empty for a killed driver's socket, which only goes away).
struct Ending {
    std::uint8_t vector;
    int pidfd;
    std::string driver;
};

// Tells the driver on the vector to end, through a handle on its process, so the signal
// cannot reach another process that got its number meanwhile. False when the vector is
// not one of our drivers' (a symlink, a stranger's socket, another program).
bool tellToEnd(const std::string& pc, std::uint8_t vector, Ending& out) {
    std::string path = merida::dos::vectorPath(pc, vector);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;  // a symlink or a stranger
    out = {vector, -1, ""};
    merida::dos::Resident r;
    if (!merida::dos::residentOn(pc, vector, r)) return true;  // nobody listens: a killed driver's socket
    int pid = merida::dos::vectorOwner(pc, vector);
    if (pid <= 0) return true;
    // Through syscall(): the C library of Debian 12 declares pidfd_open and
    // pidfd_send_signal without C linkage, so they do not link from C++.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0 && errno == ESRCH) return true;  // gone already
    if (!runsADriver(pid)) {
        if (pidfd >= 0) close(pidfd);
        return false;
    }
    out.driver = r.program;
    if (pidfd < 0) {  // a kernel without process handles: told, but not waited on
        kill(pid, SIGTERM);
        return true;
    }
    if (syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0) out.pidfd = pidfd;
    else close(pidfd);
    return true;
}

// Waits until the drivers told to end have ended (each takes its socket away itself),
// two seconds at most, then removes the sockets nobody listens on any more, and says
// which driver it unloaded and which one is still there. False when one is.
bool awaitEnds(const std::string& pc, std::vector<Ending>& endings) {
    std::vector<pollfd> waiting;
    for (const Ending& e : endings)
        if (e.pidfd >= 0) waiting.push_back({e.pidfd, POLLIN, 0});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!waiting.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        int r = poll(waiting.data(), waiting.size(), left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        std::erase_if(waiting, [](const pollfd& p) { return p.revents != 0; });  // readable: it has ended
    }
    bool all = true;
    for (Ending& e : endings) {
        if (e.pidfd >= 0) close(e.pidfd);
        if (merida::dos::vectorOwner(pc, e.vector) <= 0) {
            unlink(merida::dos::vectorPath(pc, e.vector).c_str());
            merida::dos::forgetVector(pc, e.vector);
            if (!e.driver.empty()) std::printf("Vektor %02Xh: %s entladen.\n", e.vector, e.driver.c_str());
        } else {
            std::fprintf(stderr, "entlade: Vektor %02Xh: %s hat sich in 2 s nicht beendet und bleibt geladen.\n",
                         e.vector, e.driver.c_str());
            all = false;
        }
    }
    if (std::none_of(endings.begin(), endings.end(), [](const Ending& e) { return !e.driver.empty(); }))
        std::printf("Kein Treiber geladen.\n");
    return all;
}

// "Vektor 79h: PCL300 auf LPT1 → /x/LPT1.PRN", one line per hooked vector.
int list(const std::string& pc, const std::vector<int>& vectors) {
    int shown = 0;
    for (int v : vectors) {
        merida::dos::Resident r;
        if (!merida::dos::residentOn(pc, static_cast<std::uint8_t>(v), r)) continue;
        std::printf("Vektor %02Xh: %s\n", v, merida::dos::residentText(r).c_str());
        ++shown;
    }
    if (shown == 0) std::printf("Kein Treiber geladen.\n");
    return 0;
}

// Removes a vector's lock file unless a driver that is starting holds it.
void removeLock(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    merida::dos::ignoreFileSizeSignal();
    bool listOnly = argc == 2 && std::string_view(argv[1]) == "-l";
    bool help = argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
    if (argc > 1 && !listOnly) {
        std::fprintf(help ? stdout : stderr,
                     "Aufruf: entlade        entlädt jeden geladenen Treiber\n"
                     "        entlade -l     zeigt die geladenen Treiber: Vektor, Programm, Kanal, Ziel\n");
        return help ? 0 : 1;
    }
    merida::dos::loadSettings();
    std::string error;
    std::string pc = merida::dos::pcFolder(error);
    if (pc.empty()) {
        std::fprintf(stderr, "entlade: %s\n", error.c_str());
        return 1;
    }
    std::vector<int> vectors;
    std::vector<std::string> locks;
    if (DIR* d = opendir((pc + "/vectors").c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (isVectorName(n)) vectors.push_back(std::stoi(n, nullptr, 16));
            else if (n.size() == 7 && n.ends_with(".lock") && isVectorName(n.substr(0, 2))) locks.push_back(n);
        }
        closedir(d);
    }
    std::sort(vectors.begin(), vectors.end());
    if (listOnly) return list(pc, vectors);
    // All are told first and waited on together.
    std::vector<Ending> endings;
    for (int v : vectors)
        if (Ending e; tellToEnd(pc, static_cast<std::uint8_t>(v), e)) endings.push_back(e);
    bool ended = awaitEnds(pc, endings);
    for (const std::string& l : locks) removeLock(pc + "/vectors/" + l);
    // A job a port lost is the unloaded drivers' business: the next session starts clean.
    for (const char* port : {"/ports/LPT1", "/ports/LPT2", "/ports/LPT3"}) {
        struct stat st {};
        if (lstat((pc + port).c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink((pc + port).c_str());
    }
    return ended ? 0 : 1;
}
