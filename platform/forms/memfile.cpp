// Memory files with keyword sections.
#include "platform/forms/memfile.h"

#include "platform/dos/hostfile.h"

namespace merida::forms {

using dos::HostRead;
using dos::kMaxFileBytes;
using dos::readRegularFile;

MemoryFile::MemoryFile(int maxLines, int lineLength) : maxLines_(maxLines), lineLength_(lineLength) {}

void MemoryFile::clear() {
    lines_.clear();
    first_ = -1;
    count_ = 0;
}

void MemoryFile::load(std::string_view b) {
    clear();
    std::size_t i = 0, n = b.size();
    while (i < n && static_cast<int>(lines_.size()) < maxLines_) {
        if (b[i] == '\x1A') break;  // Ctrl-Z at the start of a line: end of file
        std::string line;
        bool cut = false;  // a Ctrl-Z inside the line drops its rest
        while (i < n && b[i] != '\r' && b[i] != '\n') {
            char c = b[i++];
            if (c == '\x1A') cut = true;
            if (cut || static_cast<int>(line.size()) >= lineLength_) continue;  // past the room: dropped
            if (c == '\t') {
                do line += ' '; while (line.size() % 8 != 0);
            } else {
                line += c;
            }
        }
        if (i < n) {  // the line end: one character, or a CR LF / LF CR pair
            char e = b[i++];
            if (i < n && (b[i] == '\r' || b[i] == '\n') && b[i] != e) ++i;
        }
        if (static_cast<int>(line.size()) > lineLength_) line.resize(static_cast<std::size_t>(lineLength_));
        lines_.push_back(std::move(line));
    }
}

bool MemoryFile::readFile(const std::string& hostPath) {
    // Of a file beyond the bound only its start is read: more lines than maxLines never
    // fit in it anyway.
    std::string bytes;
    if (readRegularFile(hostPath, kMaxFileBytes, bytes) == HostRead::Missing) {
        clear();
        return false;
    }
    load(bytes);
    return true;
}

std::string_view MemoryFile::keywordName(std::string_view line) {
    if (line.size() >= 2 && line[line.size() - 2] == ',') line.remove_suffix(2);
    return line;
}

int MemoryFile::findSection(std::string_view name, int& count) const {
    count = 0;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].empty() || lines_[k][0] != '*' || keywordName(lines_[k]) != name) continue;
        std::size_t e = k + 1;
        while (e < lines_.size() && !(lines_[e].size() && lines_[e][0] == '*')) ++e;
        count = static_cast<int>(e - k - 1);
        return static_cast<int>(k + 1);
    }
    return -1;
}

bool MemoryFile::select(std::string_view name) {
    first_ = findSection(name, count_);
    return first_ >= 0;
}

std::string_view MemoryFile::entry(int i) const {
    if (first_ < 0 || i < 0 || i >= count_) return {};
    return lines_[static_cast<std::size_t>(first_ + i)];
}

std::vector<std::string_view> MemoryFile::section(std::string_view name) const {
    int count = 0;
    int first = findSection(name, count);
    std::vector<std::string_view> out;
    for (int k = 0; first >= 0 && k < count; ++k) out.push_back(lines_[static_cast<std::size_t>(first + k)]);
    return out;
}

}  // namespace merida::forms
