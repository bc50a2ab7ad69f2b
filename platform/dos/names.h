// Names in host folders as DOS sees them, for the path resolution of drives.cpp: a DOS
// name matches a host name in either case. A folder of many names that the layer looks
// in for missing names again and again (the target of an installation, which gets one
// new file after another) gets an index of its names, kept exact by the kernel's
// reports of every change to the folder, so a look-up of a name that is not there costs
// the same however many files the folder holds. Without the heap, as the rest of the
// look-up.
#pragma once

#include <sys/stat.h>

#include <string_view>

namespace merida::dos {

// A folder gets an index when it is read for a missing name again after a read that
// found at least this many names in it. A smaller folder is read faster than an index
// is set up and taken down.
inline constexpr unsigned kIndexedFolder = 8;

// True when the name has a letter, that is, another spelling in the other case.
bool hasCase(std::string_view dosName);

// True when the host name (UTF-8) spells the DOS name (code page 437) in either case.
bool sameName(std::string_view host, std::string_view dosName);

// Looks in the host folder for a name that spells dosName in either case (the caller
// has looked for the exact spelling already). real gets that host name, or stays empty
// when there is none; it is valid until the next call. Returns whether the folder was
// there to look in.
bool findSpelling(const char* folder, std::string_view dosName, std::string_view& real);

// True when the open folder (status: its fstat) holds more than `known` names that spell
// dosName in either case: a copy that has just been named there knows of one, its own.
// The folder's index answers when it can; otherwise the folder is read whole. False when
// the folder cannot be read.
bool moreSpellings(int folder, const struct stat& status, std::string_view dosName, unsigned known);

}  // namespace merida::dos
