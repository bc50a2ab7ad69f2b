// Reading a host file whole, for every reader of the system's own files and inputs
// (the PC's configuration file, the forms library, choice lists, the tools' inputs):
// only a regular file is read, a FIFO or a device is never opened (it could make the
// reader wait for ever), and never more than a bound no real file of ours comes near.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace merida::dos {

// The most the programs read of a library, a choice list or an input file (1 MiB; the
// bundled setup.vvd has 12 KB, setup.cl 3 KB).
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

enum class HostRead { Ok, Missing, TooLarge };

// What the reader saw of the file, for a caller that says why it took it or not.
struct HostFileStatus {
    int error = 0;         // errno of the stat, open or read that failed; 0 when none did
    bool opened = false;   // the file was opened (an error is then the read's)
    bool regular = false;  // it is a regular file
    uid_t owner = 0;       // of a regular file: its owner and mode
    mode_t mode = 0;
};

// Reads a regular file whole. Missing: it does not exist, cannot be opened or read, or
// is not a regular file (a folder, a FIFO, a device). TooLarge: it has more than
// `limit` bytes; out then holds the first `limit` of them. status, when given, gets
// what the reader saw.
HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::string& out,
                         HostFileStatus* status = nullptr);
HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::vector<std::uint8_t>& out,
                         HostFileStatus* status = nullptr);

}  // namespace merida::dos
