// Drives and DOS paths on the host: which host folder each drive letter stands for
// (MERIDA_DRIVE_A .. MERIDA_DRIVE_Z; C: and Z: have defaults), how a DOS path such as
// C:\MERIDA\MR40.PAR becomes a host path, and the current drive and directory, which
// follow the process's host working directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merida::dos {

// The longest DOS path the layer accepts.
inline constexpr std::size_t kMaxPath = 80;

// Host folder of a drive letter (either case), without a trailing slash except for
// "/". Empty when the letter is not mapped. With create, the default folder of C:
// is created when it is missing (its first use).
std::optional<std::string> driveFolder(char letter, bool create = false);

// A DOS path resolved to the host.
struct ResolvedPath {
    int drive = 0;            // 0 = A
    std::string host;         // host path; existing components with their real names
    std::string dos;          // normalised DOS path, "C:\MERIDA\MR40.PAR", root "C:\"
    bool exists = false;      // the whole path exists on the host
    bool parentExists = false;  // every directory above the last component exists
    std::uint32_t mode = 0;     // the host st_mode of an existing path (links followed)
};

// Resolves dosPath: drive letter (or the current drive), absolute or relative to the
// drive's current directory, components matched case-insensitively with existing
// names, new names as written. Returns 0, 3 (path not found: too long, empty, bad
// characters), 15 (drive not mapped) or the error value of a failed critical error
// when the drive's folder is missing (drive not ready). writing tells the handler
// whether the caller is about to write.
int resolvePath(std::string_view dosPath, ResolvedPath& out, bool writing = false);

// The host path of a DOS path; 0 or a DOS error as resolvePath.
int hostPath(std::string_view dosPath, std::string& host);

// Current drive ('A'..'Z'): the mapped drive with the deepest folder that holds the
// host working directory (or the drive last selected, while the host directory has
// not changed since).
char currentDrive();

// The current directory of a drive as a full DOS path ("C:\MERIDA", root "C:\").
// drive 0 = the current drive. Returns 0 or 15.
int currentDirectory(char drive, std::string& path);
std::string currentDirectory();

// DOS CHDIR: makes the directory current on its drive (the host working directory
// moves when it is the current drive). 0, 3, 15 or a critical error value.
int changeDirectory(std::string_view dosPath);

// DOS select disk: makes letter the current drive and moves the host working
// directory to that drive's current directory. 0, 15 or a critical error value.
int setCurrentDrive(char letter);

}  // namespace merida::dos
