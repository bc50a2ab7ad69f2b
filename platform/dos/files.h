// Files and directories with DOS results: every operation returns 0 or a DOS error
// number (never throws) and keeps a file's bytes exactly as written. Paths are DOS
// paths (see drives.h). Device failures go through the critical-error hook
// (critical.h) while the operation runs; a full disk is a short write, not an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/critical.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"

namespace merida::dos {

using Handle = int;

// File attributes.
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolume = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;

// Open modes.
inline constexpr int kRead = 0;
inline constexpr int kWrite = 1;
inline constexpr int kReadWrite = 2;

// Creates the file or truncates an existing one (which loses its hidden, system and
// archive attributes); opens it for reading and writing. A read-only file is refused (5).
int createFile(std::string_view dosPath, Handle& h);
// Creates a file that is written under a temporary name and then replaces another
// (DOS "create new file" on a name of the caller's): whatever has the name now (what an
// interrupted run left, a link someone planted) is removed first, the name only and
// never what a link points to; then the file is created new, never through a link (80
// when the name was taken again meanwhile). Opened for reading and writing. Until
// replaceFile or finishTemporaryFile moves it or deleteFile or dropTemporaryFile
// removes it, removeTemporaryFiles removes it.
int createTemporaryFile(std::string_view dosPath, Handle& h);
// A copy's file in the directory locked by lockDirectory, finished with
// finishTemporaryFile or given up with dropTemporaryFile. Where the file system can make
// a file without a name it has none until it is finished: nothing of a failed or
// interrupted copy is ever in the directory. Elsewhere it is made under `name` as above,
// in the directory the lock holds open; `name` (without a folder and without letters,
// so no other spelling of it can stand there) is also what the fault seam knows it by.
int createTemporaryFile(Handle directory, std::string_view name, Handle& h);
// Gives the finished file h of either call above the name `to` (the caller's look-up of
// it, resolvePath with writing set) and closes h. It never replaces a file: a `to` that
// is there by now in any spelling, made meanwhile by another program, is left as it is:
// 80, and the copy is given up (a folder or a read-only file there: 5). The name is given in the folder the lock holds open (a file made by
// its path: in the folder its path names then), never by the path; when the path of
// `to` no longer leads to that folder (moved away, another folder or a link in its
// place), 3, and a new file is taken out of the folder again.
int finishTemporaryFile(Handle h, const ResolvedPath& to);
// Closes a file of either call above and removes what it left in the directory.
int dropTemporaryFile(Handle h);
// Removes the process's temporary files that are still there. Safe in a signal
// handler: for a signal that ends the program in the middle of a copy or a save.
void removeTemporaryFiles();
// Opens an existing file: mode 0 read, 1 write, 2 read/write (sharing bits above
// bit 2 are ignored). Writing to a read-only file is refused (5). The open itself
// never waits (a FIFO without a writer, a device): deviceInformation then tells a
// disk file from anything else.
int openFile(std::string_view dosPath, int mode, Handle& h);
// Opens a file for writing at its end, creating it when it is missing (a log). Only a
// regular file of that name is opened: a link there, a FIFO or a device is refused
// (5) without waiting on it, so nothing is written through a link.
int appendFile(std::string_view dosPath, Handle& h);
// Reads up to n bytes; got < n only at the end of the file.
int readFile(Handle h, void* buf, std::size_t n, std::size_t& got);
// Writes n bytes; written < n with result 0 when the disk is full. n = 0 truncates
// the file at the current position, as DOS does.
int writeFile(Handle h, const void* buf, std::size_t n, std::size_t& written);
// Moves the file position: origin 0 start, 1 current, 2 end. pos = the new position;
// a position beyond 32 bits is refused (223) and the position stays where it was.
int seekFile(Handle h, std::int64_t offset, int origin, std::uint32_t& pos);
// Flushes the file's data to the disk (DOS commit file).
int commitFile(Handle h);
int closeFile(Handle h);
// IOCTL "get device information": kIsDevice for anything but a disk file (a FIFO, a
// character device), else the file's drive number in bits 0-5 (0 = A:).
inline constexpr std::uint16_t kIsDevice = 0x80;
int deviceInformation(Handle h, std::uint16_t& info);

// A file that reaches the host's file-size limit (ulimit -f) ends short, as on a full
// disk; the limit's signal (SIGXFSZ) would end the program instead. Every program of the
// system calls this at its start.
void ignoreFileSizeSignal();

int deleteFile(std::string_view dosPath);
// DOS rename: both on one drive (17 otherwise); the target must not exist (5).
int renameFile(std::string_view from, std::string_view to);
// Replaces `to` with `from` in one step (the host's atomic rename); a read-only `to`
// is refused (5). For writing a file through a temporary name.
int replaceFile(std::string_view from, std::string_view to);
// The same with `to` as the caller's own look-up found it just before (resolvePath with
// writing set): a new name that needed the whole directory read is not read again.
int replaceFile(std::string_view from, const ResolvedPath& to);
int makeDirectory(std::string_view dosPath);

// Locks a directory for this process until unlockDirectory or the end of the process:
// another process's lockDirectory on it gets 33 (lock violation), a second one of this
// process shares the lock. Never waits; 3 when the directory is not there.
int lockDirectory(std::string_view dosPath, Handle& h);
// The same for the directory a file lies in, the caller's look-up of the file.
int lockDirectoryOf(const ResolvedPath& file, Handle& h);
int unlockDirectory(Handle h);
int removeDirectory(std::string_view dosPath);

// File date and time in the packed DOS form (date: year-1980 << 9 | month << 5 | day;
// time: hour << 11 | minute << 5 | second / 2), local time. A time set on a handle
// stays in force when the file is written to and closed afterwards.
int getFileDateTime(Handle h, std::uint16_t& date, std::uint16_t& time);
int setFileDateTime(Handle h, std::uint16_t date, std::uint16_t time);

// The local date and time, as DOS functions 2Ah and 2Ch tell them.
struct DateTime {
    int year, month, day, hour, minute, second;
};
DateTime currentDateTime();

// What a copy needs to know of the file it reads, from one look at the open file: a
// disk file or anything else, its length, its date and time (as getFileDateTime), its
// DOS attributes (as getFileAttributes) and the host's execute permission bits.
struct FileStatus {
    bool device = false;  // not a disk file (a FIFO, a character device): nothing else is set
    std::uint32_t size = 0;
    std::uint16_t date = 0, time = 0;
    std::uint8_t attributes = 0;
    std::uint32_t executeBits = 0;  // st_mode & 0111
};
// 0, 223 when the file is 4 GiB or longer, or a DOS error (a pretended seek failure
// takes the road of a real one).
int fileStatus(Handle h, FileStatus& status);

// Gives the file the host's execute permission bits (executeBits of another file's
// status, as cp -p carries the mode), so a program copied on the emulated PC can still
// be started on the host. DOS knows no such bit; the DOS attributes are not touched.
// Only for a regular file.
int setExecuteBits(Handle to, std::uint32_t executeBits);

// Attributes: read-only is the owner's write permission; hidden, system and archive
// live in the extended attribute user.DOSATTRIB where the file system has them.
int getFileAttributes(std::string_view dosPath, std::uint8_t& attributes);
// Sets read-only, hidden, system and archive; volume or directory bits are refused (5).
int setFileAttributes(std::string_view dosPath, std::uint8_t attributes);
// The same on an open regular file: a copy gets its attributes before it is named, so
// nothing is set by a path that may lead elsewhere by then.
int setFileAttributes(Handle h, std::uint8_t attributes);

}  // namespace merida::dos
