// The tools' input files (a batch file, MR40.PAR, a port file, an image, a list of
// calls): only a regular file is read, never a folder, and never a FIFO or a device,
// which would make a tool wait for ever or read without end; and never more than a
// bound. Why a file cannot be read is said in one German phrase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace merida::tools {

// Reads the regular host file whole, at most `limit` bytes. False with `why` set
// (UTF-8, "fehlt", "ist keine Datei (...)", "ist größer als ...") when it is missing,
// unreadable, not a regular file, or longer than limit; with startWillDo a longer
// file gives its first limit bytes and true, as setup reads MR40.PAR.
bool readInput(const std::string& hostPath, std::size_t limit, std::string& bytes, std::string& why,
               bool startWillDo = false);
// The same into bytes that are to stay bytes (an image's raster).
bool readInput(const std::string& hostPath, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& why);

// Opens the regular host file as a stream, for a reader that goes through it piece by
// piece. False with `why` set as readInput sets it; a FIFO or a device is never waited on.
bool openInput(const std::string& hostPath, std::ifstream& in, std::string& why);

}  // namespace merida::tools
