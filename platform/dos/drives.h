// Drives and DOS paths on the host: which host folder each drive letter stands for
// (the settings DRIVE_A .. DRIVE_Z, settings.h; C: and Z: have defaults), how a DOS path such as
// C:\MERIDA\MR40.PAR becomes a host path, and the current drive and directory, which
// follow the process's host working directory.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace merida::dos {

// The longest DOS path the layer accepts.
inline constexpr std::size_t kMaxPath = 80;

// Room for a host path, and for a full DOS path (a relative one joined to the drive's
// current directory, which follows the host's), with the closing NUL: the host's own
// limit, as no host call takes a longer path anyway.
inline constexpr std::size_t kPathRoom = PATH_MAX;

// A path in fixed storage, NUL-terminated. An append that does not fit fails and leaves
// the path as it was, so the layer resolves paths without the heap and never cuts one
// short: a path that does not fit is refused (3, path not found).
template <std::size_t N>
class PathBuffer {
public:
    PathBuffer() { text_[0] = '\0'; }
    PathBuffer(const PathBuffer& other) { assign(other.view()); }
    PathBuffer& operator=(const PathBuffer& other) {
        assign(other.view());
        return *this;
    }

    std::string_view view() const { return {text_, size_}; }
    operator std::string_view() const { return view(); }
    const char* c_str() const { return text_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char back() const { return text_[size_ - 1]; }

    // Cuts the path back to its first n characters (n <= size()).
    void truncate(std::size_t n) {
        size_ = n;
        text_[n] = '\0';
    }
    void clear() { truncate(0); }
    bool append(std::string_view s) {
        if (s.size() >= N - size_) return false;
        std::memcpy(text_ + size_, s.data(), s.size());
        truncate(size_ + s.size());
        return true;
    }
    bool append(char c) { return append(std::string_view(&c, 1)); }
    bool assign(std::string_view s) {
        clear();
        return append(s);
    }

    friend bool operator==(const PathBuffer& a, std::string_view b) { return a.view() == b; }

private:
    char text_[N];
    std::size_t size_ = 0;
};

using HostPath = PathBuffer<kPathRoom>;
using DosPath = PathBuffer<kPathRoom>;

// Host folder of a drive letter (either case), without a trailing slash except for
// "/": 0, 15 when the letter is not mapped, 3 when the folder is longer than a host
// path can be. folder stays valid until the next call. With create, the default folder
// of C: is created when it is missing (its first use).
int driveFolder(char letter, std::string_view& folder, bool create = false);

// A DOS path resolved to the host.
struct ResolvedPath {
    int drive = 0;            // 0 = A
    HostPath host;            // host path; existing components with their real names
    DosPath dos;              // normalised DOS path, "C:\MERIDA\MR40.PAR", root "C:\"
    bool exists = false;      // the whole path exists on the host
    bool parentExists = false;  // every directory above the last component exists
    std::uint32_t mode = 0;     // the host st_mode of an existing path (links followed)
};

// Resolves dosPath: drive letter (or the current drive), absolute or relative to the
// drive's current directory, components matched case-insensitively with existing
// names, new names as written, without the heap. A NUL byte ends the path, as it ends
// an ASCIIZ name on DOS. DOS device names (NUL, CON, PRN, AUX, LPT1, COM1, ...) are
// ordinary file names here: the emulated PC's devices are reached through the drivers'
// channels, never through a path. Returns 0, 3 (path not found: too
// long, empty, bad characters), 15 (drive not mapped) or the error value of a failed
// critical error when the drive's folder is missing (drive not ready). writing tells
// the handler whether the caller is about to write.
int resolvePath(std::string_view dosPath, ResolvedPath& out, bool writing = false);

// The host path of a DOS path; 0 or a DOS error as resolvePath.
int hostPath(std::string_view dosPath, std::string& host);

// Current drive ('A'..'Z'): the mapped drive with the deepest folder that holds the
// host working directory (or the drive last selected, while the host directory has
// not changed since).
char currentDrive();

// The current directory of a drive as a full DOS path ("C:\MERIDA", root "C:\").
// drive 0 = the current drive. Returns 0 or 15 (3 for a directory too long to hold).
int currentDirectory(char drive, std::string& path);
std::string currentDirectory();

// The DOS path of a host path (UTF-8; links resolved): the mapped drive with the
// deepest folder that holds it, then the rest in CP437 ("Z:\usr\share\merida").
// 0, 3 when it is not there or does not fit in a DOS path, 15 when no drive holds it.
int dosPathOf(std::string_view host, std::string& dosPath);

// DOS CHDIR: makes the directory current on its drive (the host working directory
// moves when it is the current drive). 0, 3, 15 or a critical error value.
int changeDirectory(std::string_view dosPath);

// DOS select disk: makes letter the current drive and moves the host working
// directory to that drive's current directory. 0, 15 or a critical error value.
int setCurrentDrive(char letter);

}  // namespace merida::dos
