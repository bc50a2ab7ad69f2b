// Drive letters, DOS path resolution and the current drive and directory. Resolution
// works in fixed path buffers and looks names up through names.cpp, so it needs no
// heap: a resident driver creates its file with it.
#include "platform/dos/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/dos/critical.h"
#include "platform/dos/errors.h"
#include "platform/dos/names.h"
#include "platform/dos/settings.h"
#include "platform/text/cp437.h"

namespace merida::dos {
namespace {

// Current directory of each drive that is not the current one, as the part of a DOS
// path after the drive ("\MERIDA"; empty = root). Set by CHDIR and select disk only.
std::array<std::string, 26> gDriveDirs;

// The drive last selected and the host directory it was selected in.
struct Selected {
    char drive = 0;
    std::string hostCwd;
} gSelected;

// Appends CP437 text to a host path in UTF-8; false when it does not fit.
bool appendUtf8(HostPath& path, std::string_view cp437) {
    for (char c : cp437) {
        char bytes[4];
        std::size_t n = text::encodeUtf8(text::kCp437ToUnicode[static_cast<unsigned char>(c)], bytes);
        if (!path.append(std::string_view(bytes, n))) return false;
    }
    return true;
}

// Appends host text (UTF-8) to a DOS path in CP437, '/' as '\'; false when it does not fit.
bool appendCp437(DosPath& path, std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        char c = text::cp437OfUtf8(utf8, i);
        if (!path.append(c == '/' ? '\\' : c)) return false;
    }
    return true;
}

// The slash between a host folder and a name in it ("/" has its own).
bool appendSlash(HostPath& path) { return (!path.empty() && path.back() == '/') || path.append('/'); }

bool isDirectory(const char* host) {
    struct stat st{};
    return ::stat(host, &st) == 0 && S_ISDIR(st.st_mode);
}

// The st_mode of a host path, following a link; 0 when it is not there.
std::uint32_t modeOf(const char* host) {
    struct stat st{};
    if (::lstat(host, &st) != 0) return 0;
    if (S_ISLNK(st.st_mode) && ::stat(host, &st) != 0) return 0;
    return st.st_mode;
}

bool hostCwd(HostPath& out) {
    char buf[kPathRoom];
    return ::getcwd(buf, sizeof buf) && out.assign(buf);
}

// The folder with links and dots resolved; false when it cannot be.
bool realFolder(std::string_view folder, HostPath& out) {
    HostPath in;
    char buf[kPathRoom];
    return in.assign(folder) && ::realpath(in.c_str(), buf) && out.assign(buf);
}

void makeFolders(std::string_view path) {
    HostPath part;
    for (std::size_t p = 1; p <= path.size(); ++p)
        if ((p == path.size() || path[p] == '/') && part.assign(path.substr(0, p))) ::mkdir(part.c_str(), 0777);
}

// Waits for the drive's folder to exist, asking the critical-error handler.
int driveReady(int drive, const char* folder, bool writing) {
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

enum class Lookup : std::uint8_t { Found, Missing, TooLong };

// Appends the host name of dosName to path, which holds its folder: the exact name
// when it exists, else any case-insensitive match in the folder, else the name as
// written (Missing). mode gets the entry's st_mode; folderRead tells that the folder
// was read, so it exists.
Lookup findEntry(HostPath& path, std::string_view dosName, std::uint32_t& mode, bool& folderRead) {
    folderRead = false;
    std::size_t folderEnd = path.size();
    if (!appendSlash(path) || !appendUtf8(path, dosName)) return Lookup::TooLong;
    if ((mode = modeOf(path.c_str())) != 0) return Lookup::Found;
    // A name without letters has no other spelling: the look above was the whole answer.
    if (!hasCase(dosName)) return Lookup::Missing;
    HostPath asWritten = path;
    path.truncate(folderEnd);
    std::string_view real;
    folderRead = findSpelling(path.c_str(), dosName, real);
    if (!real.empty()) {
        if (!appendSlash(path) || !path.append(real)) return Lookup::TooLong;
        mode = modeOf(path.c_str());
        return Lookup::Found;
    }
    path = asWritten;
    return Lookup::Missing;
}

// The drive whose folder holds cwd most deeply, and that folder; 0 when none does.
char driveOfHostDirectory(std::string_view cwd, HostPath& bestFolder) {
    char best = 0;
    bestFolder.clear();
    HostPath real;
    for (char l = 'A'; l <= 'Z'; ++l) {
        std::string_view folder;
        if (driveFolder(l, folder) != 0 || !realFolder(folder, real)) continue;
        std::string_view r = real.view();
        bool inside = r == "/" || cwd == r ||
                      (cwd.size() > r.size() && cwd.substr(0, r.size()) == r && cwd[r.size()] == '/');
        if (inside && (best == 0 || r.size() > bestFolder.size())) {
            best = l;
            bestFolder = real;
        }
    }
    return best;
}

// Appends the current directory of drive l (0 = A), the part after "L:" ("\MERIDA",
// nothing for the root), to path; false when it does not fit.
bool appendDriveDirectory(int l, DosPath& path) {
    if (currentDrive() - 'A' != l) return path.append(gDriveDirs[static_cast<std::size_t>(l)]);
    HostPath cwd, folder;
    hostCwd(cwd);
    std::string_view mapped;
    if (gSelected.drive - 'A' == l && gSelected.hostCwd == cwd.view()) {
        if (driveFolder(static_cast<char>('A' + l), mapped) == 0) realFolder(mapped, folder);
    } else {
        driveOfHostDirectory(cwd.view(), folder);
    }
    std::string_view f = folder.view(), c = cwd.view();
    if (f.empty() || (f != "/" && c.substr(0, f.size()) != f)) return true;
    std::string_view rest = c.substr(f == "/" ? 0 : f.size());
    return rest == "/" || appendCp437(path, rest);
}

// Remembers letter as the drive selected in the host directory we are in now.
void rememberSelected(char letter) {
    HostPath cwd;
    hostCwd(cwd);
    gSelected.drive = letter;
    gSelected.hostCwd.assign(cwd.view());
}

// Adds the components of s to the normalised path wanted ("\A\B", empty for the
// root): "." stays, ".." goes up. False when the result does not fit.
bool addComponents(DosPath& wanted, std::string_view s) {
    while (!s.empty()) {
        auto sep = s.find_first_of("\\/");
        std::string_view c = s.substr(0, sep);
        if (c == "..") {
            auto up = wanted.view().rfind('\\');
            wanted.truncate(up == std::string_view::npos ? 0 : up);
        } else if (!c.empty() && c != "." && (!wanted.append('\\') || !wanted.append(c))) {
            return false;
        }
        if (sep == std::string_view::npos) break;
        s.remove_prefix(sep + 1);
    }
    return true;
}

}  // namespace

int driveFolder(char letter, std::string_view& folder, bool create) {
    char l = text::asciiUpper(letter);
    if (l < 'A' || l > 'Z') return kInvalidDrive;
    char name[] = "DRIVE_?";
    name[sizeof name - 2] = l;
    const char* v = setting(name);
    if (!v) return kInvalidDrive;
    std::string_view mapped = v;
    while (mapped.size() > 1 && mapped.back() == '/') mapped.remove_suffix(1);
    if (mapped.size() >= kPathRoom) return kPathNotFound;
    // a default folder (C:'s) is made at the drive's first use
    if (create && !settingGiven(name) && !isDirectory(v)) makeFolders(mapped);
    folder = mapped;
    return 0;
}

char currentDrive() {
    HostPath cwd;
    hostCwd(cwd);
    std::string_view folder;
    if (gSelected.drive && gSelected.hostCwd == cwd.view() && driveFolder(gSelected.drive, folder) == 0)
        return gSelected.drive;
    HostPath found;
    char d = driveOfHostDirectory(cwd.view(), found);
    return d ? d : 'C';
}

int currentDirectory(char drive, std::string& path) {
    char l = drive ? text::asciiUpper(drive) : currentDrive();
    std::string_view folder;
    if (l < 'A' || l > 'Z' || driveFolder(l, folder) != 0) return kInvalidDrive;
    DosPath dir;
    if (!appendDriveDirectory(l - 'A', dir)) return kPathNotFound;
    path.clear();
    path += l;
    path += ':';
    path += dir.empty() ? std::string_view("\\") : dir.view();
    return 0;
}

std::string currentDirectory() {
    std::string path;
    currentDirectory(0, path);
    return path;
}

int dosPathOf(std::string_view host, std::string& dosPath) {
    HostPath real, folder;
    if (!realFolder(host, real)) return kPathNotFound;
    char letter = driveOfHostDirectory(real.view(), folder);
    if (!letter) return kInvalidDrive;
    std::string_view f = folder.view(), rest = real.view().substr(f == "/" ? 0 : f.size());
    DosPath path;
    if (!path.append(letter) || !path.append(':') || !appendCp437(path, rest.empty() ? "/" : rest) ||
        path.size() > kMaxPath)
        return kPathNotFound;
    dosPath.assign(path.view());
    return 0;
}

namespace {

// Takes the drive ("C:") off a DOS path; without one, the path is on the current drive.
int takeDrive(std::string_view& dosPath, char& letter) {
    if (dosPath.size() < 2 || dosPath[1] != ':') {
        letter = currentDrive();
        return 0;
    }
    letter = text::asciiUpper(dosPath[0]);
    if (letter < 'A' || letter > 'Z') return kInvalidDrive;
    dosPath.remove_prefix(2);
    return 0;
}

// The components of dosPath on the drive, "\A\B": the drive's current directory first
// for a relative path. False for a character no name may have or a path that does not fit.
bool wantedComponents(int drive, std::string_view dosPath, DosPath& wanted) {
    if ((dosPath.empty() || (dosPath[0] != '\\' && dosPath[0] != '/')) && !appendDriveDirectory(drive, wanted))
        return false;
    for (char c : dosPath)
        if (c != '\\' && c != '/' && badNameChar(c)) return false;
    return addComponents(wanted, dosPath);
}

// Looks the components up one after another below out.host, which grows by each of
// them as the host spells it (out.dos too); a missing one and those after it are taken
// as written. Sets whether the file and its parent exist and the file's mode;
// folderSeen tells that the drive's folder is there (something was found or read in
// it). False when a name does not fit.
bool lookUpComponents(std::string_view wanted, ResolvedPath& out, bool& folderSeen) {
    out.parentExists = true;
    folderSeen = false;
    bool present = true;
    std::uint32_t mode = 0;
    bool first = true;
    for (std::string_view rest = wanted; !rest.empty(); first = false) {
        rest.remove_prefix(1);  // the '\' before each component
        std::size_t sep = rest.find('\\');
        std::string_view name = rest.substr(0, sep);
        rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep);
        bool folderRead = false;
        Lookup found = Lookup::Missing;
        if (present) {
            found = findEntry(out.host, name, mode, folderRead);
        } else if (!appendSlash(out.host) || !appendUtf8(out.host, name)) {
            found = Lookup::TooLong;
        }
        if (found == Lookup::TooLong) return false;
        if (first) folderSeen = found == Lookup::Found || folderRead;
        if (found == Lookup::Missing) {
            if (!rest.empty()) out.parentExists = false;
            present = false;
        }
        // The component as the host spells it, in the DOS path too.
        std::string_view host = out.host.view();
        if (!out.dos.append('\\') || !appendCp437(out.dos, host.substr(host.rfind('/') + 1))) return false;
    }
    out.exists = present;
    out.mode = present ? mode : 0;
    return true;
}

}  // namespace

int resolvePath(std::string_view dosPath, ResolvedPath& out, bool writing) {
    out = ResolvedPath{};
    dosPath = dosPath.substr(0, dosPath.find('\0'));  // a name ends at its NUL, as on DOS
    if (dosPath.empty() || dosPath.size() > kMaxPath) return kPathNotFound;
    char letter = 0;
    if (int e = takeDrive(dosPath, letter)) return e;
    int drive = letter - 'A';
    std::string_view mapped;
    if (int e = driveFolder(letter, mapped, true)) return e;
    HostPath folder;
    folder.assign(mapped);  // fits: driveFolder refuses longer ones
    DosPath wanted;
    if (!wantedComponents(drive, dosPath, wanted)) return kPathNotFound;
    for (;;) {
        out = ResolvedPath{};
        out.drive = drive;
        out.host = folder;
        out.dos.append(letter);
        out.dos.append(':');
        if (wanted.empty()) out.dos.append('\\');
        bool folderSeen = false;
        if (!lookUpComponents(wanted.view(), out, folderSeen)) return kPathNotFound;
        // The drive's folder needs a look of its own only when the first component was
        // neither found in it nor looked for by reading it (or the path is the root).
        if (folderSeen) return 0;
        if (std::uint32_t m = modeOf(folder.c_str()); m != 0 && S_ISDIR(m)) {
            if (wanted.empty()) out.mode = m;
            return 0;
        }
        if (raiseCriticalError(kDriveNotReady, drive, writing) != CriticalAnswer::Retry)
            return criticalErrorValue(kDriveNotReady);
    }
}

int hostPath(std::string_view dosPath, std::string& host) {
    ResolvedPath r;
    int e = resolvePath(dosPath, r);
    if (e == 0) host = r.host.view();
    return e;
}

int changeDirectory(std::string_view dosPath) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r)) return e;
    if (!r.exists || !isDirectory(r.host.c_str())) return kPathNotFound;
    char letter = static_cast<char>('A' + r.drive);
    if (currentDrive() == letter) {
        if (::chdir(r.host.c_str()) != 0) return kPathNotFound;
        rememberSelected(letter);
    } else {
        std::string_view dir = r.dos.view().substr(2);
        gDriveDirs[static_cast<std::size_t>(r.drive)] = dir == "\\" ? std::string_view() : dir;
    }
    return 0;
}

int setCurrentDrive(char letter) {
    char l = text::asciiUpper(letter);
    if (l < 'A' || l > 'Z') return kInvalidDrive;
    std::string_view mapped;
    if (int e = driveFolder(l, mapped, true)) return e;
    HostPath folder;
    folder.assign(mapped);
    if (int e = driveReady(l - 'A', folder.c_str(), false)) return e;
    char old = currentDrive();
    if (old == l) return 0;
    DosPath oldDir;
    appendDriveDirectory(old - 'A', oldDir);
    std::string& dir = gDriveDirs[static_cast<std::size_t>(l - 'A')];
    HostPath target = folder;
    bool fits = true;
    for (char c : dir) fits = fits && (c == '\\' ? target.append('/') : appendUtf8(target, std::string_view(&c, 1)));
    if (!fits || !isDirectory(target.c_str()) || ::chdir(target.c_str()) != 0) {
        dir.clear();
        if (::chdir(folder.c_str()) != 0) return kInvalidDrive;
    }
    gDriveDirs[static_cast<std::size_t>(old - 'A')] = oldDir.view();
    rememberSelected(l);
    return 0;
}

}  // namespace merida::dos
