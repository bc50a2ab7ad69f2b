// The tools' input files (a batch file, MR40.PAR, a port file, an image, a list of
// calls): only a regular file is read, never a folder, and never a FIFO or a device,
// which would make a tool wait for ever or read without end; and never more than a
// bound. Why a file cannot be read is said in one German phrase.
#pragma once

#include <cstddef>
#include <string>

namespace merida::tools {

// Reads the regular host file whole, at most `grenze` bytes. False with `warum` set
// (UTF-8, "fehlt", "ist keine Datei (...)", "ist größer als ...") when it is missing,
// unreadable, not a regular file, or longer than grenze; with anfangGenuegt a longer
// file gives its first grenze bytes and true, as setup reads MR40.PAR.
bool eingabeLesen(const std::string& hostPfad, std::size_t grenze, std::string& inhalt, std::string& warum,
                  bool anfangGenuegt = false);

}  // namespace merida::tools
