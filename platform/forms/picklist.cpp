// Pop-up pick lists over a list of entries.
#include "platform/forms/picklist.h"

#include <algorithm>
#include <string>

#include "platform/forms/keys.h"
#include "platform/forms/screen.h"

namespace merida::forms {

namespace {
ScrollBarChars gBars;
}

void setScrollBarChars(const ScrollBarChars& c) { gBars = c; }

// Redraws the visible rows after every key and moves only the index cur; the window scrolls just
// far enough to keep that row in view.
int runPickList(const PickList& p, const std::vector<std::string_view>& entries, int* current) {
    int n = static_cast<int>(entries.size());
    // With no entries the upper bound becomes 0 instead of -1, so clamp still gets a valid range.
    int cur = std::clamp(p.start, 0, std::max(0, n - 1));
    // Stored before any early return, so Esc or a window that cannot be created leaves the opening
    // entry here.
    if (current) *current = cur;
    if (n == 0) return -1;
    // The frame takes one cell on each side of the entries; a row or col of 0 becomes -1, which
    // createWindow centres.
    Window* w = createWindow(p.row - 1, p.col - 1, p.rows + 2, p.width + 2, p.attr, &kSingleFrame);
    if (!w) return -1;
    if (!p.title.empty()) setTitle(w, p.title, p.attr);
    showWindow(w);
    bool cursorWas = cursorVisible();
    hideCursor();
    // -2 means still choosing, as -1 is taken by Esc and 0 upwards by the entries.
    int top = 0, result = -2;
    while (result == -2) {
        if (cur < top) top = cur;
        // With 9 rows, moving to entry 9 makes top 1, so that entry stands on the last row.
        if (cur >= top + p.rows) top = cur - p.rows + 1;
        for (int r = 0; r < p.rows; ++r) {
            int i = top + r;
            // Rows past the last entry are blank, and padding to the full width wipes longer text
            // left from before scrolling.
            std::string text = i < n ? std::string(entries[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(p.width))) : "";
            text.resize(static_cast<std::size_t>(p.width), ' ');
            writeText(w, r + 1, 1, text, i == cur ? p.highlight : p.attr);
        }
        if (n > p.rows) {  // scroll bar in the right frame column
            writeText(w, 1, p.width + 1, std::string(1, static_cast<char>(gBars.up)));
            writeText(w, p.rows, p.width + 1, std::string(1, static_cast<char>(gBars.down)));
            int track = p.rows - 2;
            // The thumb runs over rows 2 to rows - 1, between the arrows: with 9 rows and 20
            // entries, entry 0 gives 2, entry 10 gives 5 and entry 19 gives 8.
            int thumb = track > 0 ? 2 + (cur * (track - 1)) / std::max(1, n - 1) : 0;
            for (int r = 2; r < p.rows; ++r)
                writeText(w, r, p.width + 1, std::string(1, static_cast<char>(r == thumb ? gBars.thumb : gBars.track)));
        }
        int k = readKey();
        switch (k) {
        case kUp: cur = std::max(0, cur - 1); break;
        case kDown: cur = std::min(n - 1, cur + 1); break;
        case kPgUp: cur = std::max(0, cur - p.rows); break;
        case kPgDn: cur = std::min(n - 1, cur + p.rows); break;
        case kHome: cur = 0; break;
        case kEnd: cur = n - 1; break;
        case kEnter: result = cur; break;
        case kEsc: result = -1; break;
        default: break;
        }
    }
    freeWindow(w);
    if (cursorWas) showCursor();
    refresh();
    if (result >= 0 && current) *current = result;
    return result;
}

}  // namespace merida::forms
