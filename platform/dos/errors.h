// The DOS error numbers the layer returns, by name: every operation of drives.h and
// files.h answers 0 or one of these (a critical error answered with "fail" adds 19 to
// its code: 19-31, see critical.h).
#pragma once

namespace merida::dos {

inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kInvalidAccess = 12;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kCurrentDirectory = 16;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kLockViolation = 33;  // another process holds the lock
inline constexpr int kDiskFull = 39;       // no room left on the drive: no free block or no free inode
inline constexpr int kFileExists = 80;     // "create new file" on a name that is taken
// A file longer than a DOS file can be (4 GiB - 1 bytes): its end has no 32-bit position.
inline constexpr int kFileTooLarge = 223;

}  // namespace merida::dos
