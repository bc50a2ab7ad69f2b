// Pop-up pick lists: a framed window over a list of entries, moved through with the
// cursor keys; Enter picks, Esc leaves. A list longer than its window scrolls and shows
// a scroll bar in its right frame column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/attributes.h"

namespace merida::forms {

struct PickList {
    int row = 0, col = 0;      // first entry on the screen (the frame lies around it)
    int rows = 9, width = 15;  // visible entries, columns per entry
    int attr = kPickListAttr, highlight = kPickHighlightAttr;
    int start = 0;             // entry highlighted when the list opens
    std::string title;         // in the top frame line, none when empty
};

// The picked index, or -1 after Esc (then `current` holds the entry that was
// highlighted when the list opened). An empty list returns -1 at once.
int runPickList(const PickList& p, const std::vector<std::string_view>& entries, int* current = nullptr);

// Characters of scroll bars (set by the program at start-up): arrows up, down, left,
// right, the track and the thumb.
struct ScrollBarChars {
    unsigned char up = 24, down = 25, left = 27, right = 26, track = 219, thumb = 10, corner = 0;
};
void setScrollBarChars(const ScrollBarChars& c);

}  // namespace merida::forms
