// A text file's lines: each ends with LF or CR LF (the end is not part of the line); a
// last line without an end counts, an end at the very end starts no further line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace merida::text {

std::vector<std::string> splitLines(std::string_view text);
// The same lines as views into text, for a caller that keeps text (a file of many lines
// read once).
std::vector<std::string_view> lineViews(std::string_view text);

}  // namespace merida::text
