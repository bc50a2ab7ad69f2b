// Splitting a text into its lines.
#include "platform/text/lines.h"

#include <algorithm>

namespace merida::text {

// Cuts a text at each LF into views of the caller's buffer; splitLines copies those views into
// strings that outlive it.
std::vector<std::string_view> lineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);  // one allocation
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Only one CR goes, also from a last line without LF: "a\r\r\n" leaves "a\r".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        // For "a\n" start becomes 2, the text's size, and the loop ends; "\n\n" gives two empty
        // lines.
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string_view> views = lineViews(text);
    return {views.begin(), views.end()};
}

}  // namespace merida::text
