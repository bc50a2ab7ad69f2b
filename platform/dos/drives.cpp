// Drive letters, DOS path resolution and the current drive and directory.
#include "platform/dos/drives.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/dos/critical.h"
#include "platform/text/cp437.h"

namespace merida::dos {
namespace {

// Current directory of each drive that is not the current one, as the part of a DOS
// path after the drive ("\MERIDA"; empty = root).
std::array<std::string, 26> driveDirs;

// The drive last selected and the host directory it was selected in.
struct Selected {
    char drive = 0;
    std::string hostCwd;
} selected;

// The accented letters of code page 437 that have an upper-case form: ü é ä å ç æ ö ñ.
struct CasePair {
    unsigned char lower, upper;
};
constexpr CasePair kAccented[] = {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
                                  {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};

// Upper case of a CP437 byte for name comparison: a-z and the accented letters.
char foldCase(char c) {
    for (const CasePair& p : kAccented)
        if (static_cast<unsigned char>(c) == p.lower) return static_cast<char>(p.upper);
    return text::asciiUpper(c);
}

// True when the name has a letter, that is, another spelling in the other case.
bool hasCase(std::string_view name) {
    for (char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
        for (const CasePair& p : kAccented)
            if (static_cast<unsigned char>(c) == p.lower || static_cast<unsigned char>(c) == p.upper) return true;
    }
    return false;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (foldCase(a[k]) != foldCase(b[k])) return false;
    return true;
}

std::string join(const std::string& folder, std::string_view name) {
    std::string out = folder;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

bool isDirectory(const std::string& host) {
    struct stat st{};
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string defaultDriveC() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base = data && *data ? std::string(data) : homeFolder() + "/.local/share";
    return base + "/merida/drive_c";
}

void makeFolders(const std::string& path) {
    for (std::size_t p = 1; p <= path.size(); ++p)
        if (p == path.size() || path[p] == '/') ::mkdir(path.substr(0, p).c_str(), 0777);
}

std::string hostCwd() {
    std::array<char, PATH_MAX> buf{};
    return ::getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
}

std::string realFolder(const std::string& folder) {
    std::array<char, PATH_MAX> buf{};
    return ::realpath(folder.c_str(), buf.data()) ? std::string(buf.data()) : std::string();
}

// The DOS form ("\A\B", empty for the root) of the host directory cwd below folder.
std::string dosRemainder(const std::string& folder, const std::string& cwd) {
    std::string rest = cwd.substr(folder == "/" ? 0 : folder.size());
    std::string out;
    for (char c : text::fromUtf8(rest)) out += c == '/' ? '\\' : c;
    if (out == "\\") out.clear();
    return out;
}

// Waits for the drive's folder to exist, asking the critical-error handler.
int driveReady(int drive, const std::string& folder, bool writing) {
    for (;;) {
        if (isDirectory(folder)) return 0;
        if (raiseCriticalError(kDriveNotReady, drive, writing) != CriticalAnswer::Retry)
            return criticalErrorValue(kDriveNotReady);
    }
}

bool badNameChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20) return true;
    switch (c) {
    case '"': case '*': case '?': case '<': case '>': case '|': case ':':
        return true;
    default:
        return false;
    }
}

// The st_mode of a host path, following a link; 0 when it is not there.
std::uint32_t modeOf(const std::string& host) {
    struct stat st{};
    if (::lstat(host.c_str(), &st) != 0) return 0;
    if (S_ISLNK(st.st_mode) && ::stat(host.c_str(), &st) != 0) return 0;
    return st.st_mode;
}

// Finds name in the host folder: the exact name first, then any case-insensitive match.
// Empty when nothing matches; mode gets the entry's st_mode. folderRead tells that the
// folder was read, so it exists.
std::string findEntry(const std::string& folder, std::string_view dosName, std::uint32_t& mode,
                      bool& folderRead) {
    folderRead = false;
    std::string asWritten = text::toUtf8(dosName);
    if ((mode = modeOf(join(folder, asWritten))) != 0) return asWritten;
    // A name without letters has no other spelling: the look above was the whole answer.
    if (!hasCase(dosName)) return {};
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    folderRead = true;
    std::string found;
    while (const dirent* e = ::readdir(dir)) {
        std::string_view n = e->d_name;
        if (n == "." || n == "..") continue;
        // Most host names are plain ASCII, which is the same in code page 437.
        bool ascii = std::all_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii ? sameName(n, dosName) : sameName(text::fromUtf8(n), dosName)) {
            found = n;
            break;
        }
    }
    ::closedir(dir);
    if (!found.empty()) mode = modeOf(join(folder, found));
    return found;
}

// The drive whose folder holds cwd most deeply, and that folder; 0 when none does.
char driveOfHostDirectory(const std::string& cwd, std::string* folderOut) {
    char best = 0;
    std::string bestFolder;
    for (char l = 'A'; l <= 'Z'; ++l) {
        auto folder = driveFolder(l);
        if (!folder) continue;
        std::string real = realFolder(*folder);
        if (real.empty()) continue;
        bool inside = real == "/" || cwd == real ||
                      (cwd.size() > real.size() && cwd.compare(0, real.size(), real) == 0 &&
                       cwd[real.size()] == '/');
        if (inside && (best == 0 || real.size() > bestFolder.size())) {
            best = l;
            bestFolder = real;
        }
    }
    if (folderOut) *folderOut = bestFolder;
    return best;
}

// The current directory of drive l (0 = A) as the part after "L:".
std::string driveDirectory(int l) {
    if (currentDrive() - 'A' == l) {
        std::string cwd = hostCwd();
        std::string folder;
        if (selected.drive - 'A' == l && selected.hostCwd == cwd) {
            folder = realFolder(driveFolder(static_cast<char>('A' + l)).value_or(""));
        } else {
            driveOfHostDirectory(cwd, &folder);
        }
        if (!folder.empty() && (folder == "/" || cwd.compare(0, folder.size(), folder) == 0))
            return dosRemainder(folder, cwd);
        return {};
    }
    return driveDirs[static_cast<std::size_t>(l)];
}

}  // namespace

std::optional<std::string> driveFolder(char letter, bool create) {
    char l = text::asciiUpper(letter);
    if (l < 'A' || l > 'Z') return std::nullopt;
    std::string name = "MERIDA_DRIVE_";
    name += l;
    if (const char* v = std::getenv(name.c_str()); v && *v) {
        std::string folder = v;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    if (l == 'Z') return std::string("/");
    if (l == 'C') {
        std::string folder = defaultDriveC();
        if (create && !isDirectory(folder)) makeFolders(folder);
        return folder;
    }
    return std::nullopt;
}

char currentDrive() {
    std::string cwd = hostCwd();
    if (selected.drive && selected.hostCwd == cwd && driveFolder(selected.drive)) return selected.drive;
    char d = driveOfHostDirectory(cwd, nullptr);
    return d ? d : 'C';
}

int currentDirectory(char drive, std::string& path) {
    char l = drive ? text::asciiUpper(drive) : currentDrive();
    if (l < 'A' || l > 'Z' || !driveFolder(l)) return 15;
    path.clear();
    path += l;
    path += ':';
    std::string dir = driveDirectory(l - 'A');
    path += dir.empty() ? "\\" : dir;
    return 0;
}

std::string currentDirectory() {
    std::string path;
    currentDirectory(0, path);
    return path;
}

int resolvePath(std::string_view dosPath, ResolvedPath& out, bool writing) {
    out = ResolvedPath{};
    if (dosPath.empty() || dosPath.size() > kMaxPath) return 3;
    char letter = 0;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        letter = text::asciiUpper(dosPath[0]);
        if (letter < 'A' || letter > 'Z') return 15;
        dosPath.remove_prefix(2);
    } else {
        letter = currentDrive();
    }
    int drive = letter - 'A';
    auto folder = driveFolder(letter, true);
    if (!folder) return 15;

    // Components: the drive's current directory first for a relative path.
    std::vector<std::string> parts;
    auto split = [&parts](std::string_view s) {
        while (!s.empty()) {
            auto sep = s.find_first_of("\\/");
            std::string_view c = s.substr(0, sep);
            if (c == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!c.empty() && c != ".") {
                parts.emplace_back(c);
            }
            if (sep == std::string_view::npos) break;
            s.remove_prefix(sep + 1);
        }
    };
    if (dosPath.empty() || (dosPath[0] != '\\' && dosPath[0] != '/')) split(driveDirectory(drive));
    for (char c : dosPath)
        if (c != '\\' && c != '/' && badNameChar(c)) return 3;
    split(dosPath);

    for (;;) {
        out = ResolvedPath{};
        out.drive = drive;
        out.host = *folder;
        out.dos = std::string(1, letter) + ":";
        if (parts.empty()) out.dos += '\\';
        out.parentExists = true;
        bool present = true;
        bool folderSeen = false;  // the drive's folder is there: something was found or read in it
        std::uint32_t mode = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            bool folderRead = false;
            std::string real = present ? findEntry(out.host, parts[k], mode, folderRead) : std::string();
            if (k == 0) folderSeen = !real.empty() || folderRead;
            if (real.empty()) {
                if (k + 1 < parts.size()) out.parentExists = false;
                present = false;
                real = text::toUtf8(parts[k]);
            }
            out.host = join(out.host, real);
            out.dos += '\\';
            out.dos += text::fromUtf8(real);
        }
        out.exists = present;
        out.mode = present ? mode : 0;
        // The drive's folder needs a look of its own only when the first component was
        // neither found in it nor looked for by reading it (or the path is the root).
        if (folderSeen) return 0;
        if (std::uint32_t m = modeOf(*folder); m != 0 && S_ISDIR(m)) {
            if (parts.empty()) out.mode = m;
            return 0;
        }
        if (raiseCriticalError(kDriveNotReady, drive, writing) != CriticalAnswer::Retry)
            return criticalErrorValue(kDriveNotReady);
    }
}

int hostPath(std::string_view dosPath, std::string& host) {
    ResolvedPath r;
    int e = resolvePath(dosPath, r);
    if (e == 0) host = r.host;
    return e;
}

int changeDirectory(std::string_view dosPath) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r)) return e;
    if (!r.exists || !isDirectory(r.host)) return 3;
    char letter = static_cast<char>('A' + r.drive);
    if (currentDrive() == letter) {
        if (::chdir(r.host.c_str()) != 0) return 3;
        selected = {letter, hostCwd()};
    } else {
        std::string dir = r.dos.substr(2);
        driveDirs[static_cast<std::size_t>(r.drive)] = dir == "\\" ? std::string() : dir;
    }
    return 0;
}

int setCurrentDrive(char letter) {
    char l = text::asciiUpper(letter);
    if (l < 'A' || l > 'Z') return 15;
    auto folder = driveFolder(l, true);
    if (!folder) return 15;
    if (int e = driveReady(l - 'A', *folder, false)) return e;
    char old = currentDrive();
    if (old == l) return 0;
    std::string oldDir = driveDirectory(old - 'A');
    std::string target = join(*folder, text::toUtf8(driveDirs[static_cast<std::size_t>(l - 'A')]));
    for (char& c : target)
        if (c == '\\') c = '/';
    if (!isDirectory(target) || ::chdir(target.c_str()) != 0) {
        driveDirs[static_cast<std::size_t>(l - 'A')].clear();
        if (::chdir(folder->c_str()) != 0) return 15;
    }
    driveDirs[static_cast<std::size_t>(old - 'A')] = oldDir;
    selected = {l, hostCwd()};
    return 0;
}

}  // namespace merida::dos
