// Reading the runtime's own files (the forms library, choice lists) and the tools'
// inputs from the host: only a regular file is read, without ever waiting on a FIFO or
// a device, and never more than a bound no real file of ours comes near.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace merida::forms {

// The most the runtime reads of a library or a choice-list file (1 MiB; the bundled
// setup.vvd has 12 KB, setup.cl 3 KB).
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

enum class HostRead { Ok, Missing, TooLarge };

// Reads a regular file whole. Missing: it does not exist, cannot be opened, or is not a
// regular file (a folder, a FIFO, a device). TooLarge: it has more than `limit` bytes;
// out then holds the first `limit` of them.
HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::string& out);
HostRead readRegularFile(const std::string& hostPath, std::size_t limit, std::vector<std::uint8_t>& out);

}  // namespace merida::forms
