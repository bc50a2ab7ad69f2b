// Memory files: a text file read into lines, split into keyword sections ("*NAME"),
// one section selected at a time. The choice lists of setup and the F2 pick lists of
// the forms read their entries from here.
//
// Reading rules: a line ends at CR, LF, CR LF or LF CR (CR CR and LF LF give an empty
// line); Ctrl-Z at the start of a line ends the file, inside a line only that line;
// a tab becomes blanks up to the next multiple of 8; a line keeps at most lineLength
// characters and the file at most maxLines lines. A line starting with '*' is a keyword
// line; its text is the section name, less a trailing ",X" option (",A", ",M").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace merida::forms {

class MemoryFile {
public:
    MemoryFile(int maxLines = 200, int lineLength = 80);

    // Replaces the contents with the lines of a text; the selection is cleared.
    void load(std::string_view bytes);
    // Reads a regular host file (at most its first kMaxFileBytes, see hostfile.h); false
    // (and empty) when it is missing, cannot be read, or is a folder, FIFO or device.
    bool readFile(const std::string& hostPath);
    void clear();

    // All lines, keyword lines included.
    const std::vector<std::string>& lines() const { return lines_; }
    // Makes the first section of that exact name current; false (nothing current) if none.
    bool select(std::string_view name);
    bool hasSelection() const { return first_ >= 0; }
    // Entries of the current section, numbered from 0.
    int count() const { return count_; }
    std::string_view entry(int i) const;
    // The entries of a named section without changing the selection (empty if none).
    std::vector<std::string_view> section(std::string_view name) const;

private:
    int findSection(std::string_view name, int& count) const;
    static std::string_view keywordName(std::string_view line);

    int maxLines_, lineLength_;
    std::vector<std::string> lines_;
    int first_ = -1, count_ = 0;
};

}  // namespace merida::forms
