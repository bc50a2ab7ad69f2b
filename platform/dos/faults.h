// The fault seam of the DOS layer: tests make the nth call of a file operation fail
// with a chosen host error, as if the disk had answered so. The failure then takes
// the same road a real one would (a critical error for EIO or EROFS, a short write
// for ENOSPC, an ordinary DOS error otherwise).
//
// Whole programs get faults from the environment, read once at the first file call:
//   MERIDA_DOS_FAULTS="write:40:EIO:MR40;create:1:EROFS"
// Each item is op:n:error[:text]: the nth call of op (counted among the calls whose DOS
// path contains text, case-insensitively) fails with error (a name such as EIO or a
// number). "n+" keeps failing from the nth call on. The error CORRUPT lets a read
// succeed but turns over the bits of its first byte (a medium that reads back wrong);
// STOP stops the process there (kFaultStop). Ops: open create read write close
// seek rename delete mkdir rmdir chdir attrib datetime commit ("create" counts both
// createFile and createTemporaryFile; "rename" also finishTemporaryFile; EOPNOTSUPP on a
// copy's file in a locked directory pretends a file system without files without a name).
// Because the layer calls the host's open, pread, pwrite (read and write on devices)
// and rename directly, libfiu's fiu-run -x (posix/io/...) injects faults into the same
// places; not into a copy's file in a locked directory (createTemporaryFile with the
// lock's handle, finishTemporaryFile), which is made and named through openat, linkat
// and renameat: for those the seam above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace merida::dos {

enum class FaultOp : std::uint8_t {
    Open, Create, Read, Write, Close, Seek, Rename, Delete, MakeDir, RemoveDir, ChangeDir,
    Attributes, DateTime, Commit,
};

// The pretended error of a read that returns wrong data.
inline constexpr int kFaultCorrupt = -1;
// Not an error: the call stops the process (SIGSTOP) and, once it is continued, goes on
// as if nothing had happened. A test changes the world at that point of the program,
// another program's doing while the disk took its time: it waits for the stop
// (waitpid with WUNTRACED), changes what it wants, then sends SIGCONT.
inline constexpr int kFaultStop = -2;

// Arms a fault: the nth call (1 = the next) of op whose DOS path contains pathPart
// fails with hostErrno; with sticky, every later one fails too.
void injectFault(FaultOp op, int nth, int hostErrno, std::string_view pathPart = {},
                 bool sticky = false);

// Disarms every fault, those from the environment included.
void clearFaults();

// Parses a fault list in the form of MERIDA_DOS_FAULTS and arms it: empty, or the item
// that is wrong and why (and nothing armed). A refused MERIDA_DOS_FAULTS says so on
// standard error, and the run goes on without faults.
std::string injectFaults(std::string_view list);

// Used by the layer: the host error to pretend for this call of op, or 0.
int takeFault(FaultOp op, std::string_view dosPath);

}  // namespace merida::dos
