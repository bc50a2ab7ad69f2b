// The status line: its window, its texts and the notes that last until the next key.
#include "platform/forms/status.h"

#include <vector>

#include "platform/forms/screen.h"

namespace merida::forms {

namespace {
Window* gLine = nullptr;
bool gNoted = false;
std::vector<Cell> gBefore;  // the line's cells under the note
}  // namespace

void setStatusLine(Window* line) {
    gLine = line;
    gNoted = false;
}

Window* statusLine() { return gLine; }

void statusText(std::string_view text) {
    if (!gLine) return;
    clearWindow(gLine);
    writeText(gLine, 0, 1, text);
}

void statusNote(std::string_view text) {
    if (!gLine) return;
    if (!gNoted) gBefore = gLine->cells;
    gNoted = true;
    statusText(text);
    refresh();
}

bool statusNoted() { return gNoted && gLine; }

void statusKeyRead() {
    if (!gNoted) return;
    gNoted = false;
    if (gLine && gBefore.size() == gLine->cells.size()) gLine->cells = gBefore;
}

}  // namespace merida::forms
