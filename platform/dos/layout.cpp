// The programs' places: the running program's folder, the installed data folder and
// the command that reaches merida.
#include "platform/dos/layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>

namespace merida::dos {

namespace {

// The file at path, links followed: a regular file we may run.
bool runnable(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A path as a shell word: as it is when it holds only characters no shell takes apart,
// else in single quotes.
std::string shellWord(const std::string& s) {
    bool plain = !s.empty();
    for (char c : s)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::string_view("/._+-,:@%").find(c) != std::string_view::npos);
    if (plain) return s;
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The first file named name in a folder of the PATH that we may run; empty when none.
std::string onPath(std::string_view name, struct stat& st) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        std::size_t end = rest.find(':');
        std::string_view folder = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // an empty entry is the current folder, which a new shell does not share
        if (folder.empty()) continue;
        std::string file = std::string(folder) + "/" + std::string(name);
        if (runnable(file, st)) return file;
    }
    return {};
}

}  // namespace

std::string programFolder() {
    char exe[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    std::string file(exe, static_cast<std::size_t>(n));
    std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash);
}

std::string dataFolder() {
    std::string folder = programFolder();
    if (folder.empty()) return {};
    char real[PATH_MAX];
    std::string data = folder + "/" MERIDA_DATA_FROM_BIN;
    struct stat st{};
    if (!::realpath(data.c_str(), real) || ::stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return real;
}

std::string helperFolder() {
    std::string folder = programFolder();
    if (folder.empty() || dataFolder().empty()) return folder;
    char real[PATH_MAX];
    std::string helpers = folder + "/" MERIDA_LIBEXEC_FROM_BIN;
    struct stat st{};
    if (!::realpath(helpers.c_str(), real) || ::stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return folder;
    return real;
}

std::string meridaCommand() {
    std::string folder = programFolder();
    std::string beside = folder + "/merida";
    struct stat mine{}, found{};
    if (folder.empty() || !runnable(beside, mine)) return "merida";
    std::string first = onPath("merida", found);
    if (!first.empty() && found.st_dev == mine.st_dev && found.st_ino == mine.st_ino) return "merida";
    return shellWord(beside);
}

}  // namespace merida::dos
