// The virtual screen: cells, the window stack, the cursor and the attribute tables.
#include "platform/forms/screen.h"

#include <algorithm>
#include <memory>

#include "platform/forms/attributes.h"
#include "platform/forms/backend.h"

namespace merida::forms {

namespace {

// The single state behind all functions here. owned keeps every window alive, while stack only
// points at the shown ones, bottom first, so a window must leave stack before it leaves owned.
struct State {
    int rows = 25, cols = 80;
    std::vector<Cell> cells;
    std::vector<std::unique_ptr<Window>> owned;
    std::vector<Window*> stack;
    int curRow = 0, curCol = 0;
    bool cursorOn = true;
    bool painted = false;
    bool mono = false;
    std::array<unsigned char, 256> colour{};
    std::array<unsigned char, 256> monoTable{};
};

// Until the program sets its colours: light grey on black, the highlights reversed.
constexpr int kPlain = 0x07, kReverse = 0x70;
constexpr int kHighlights[] = {kMenuHighlightAttr, kActiveFieldAttr, kPickHighlightAttr};

// Built on the first call, so colours can be set and windows made before initScreen has run.
State& st() {
    static State s = [] {
        State s;
        s.colour.fill(kPlain);
        s.monoTable.fill(kPlain);
        for (int a : kHighlights) {
            // Both tables are indexed by logical attribute and hold the physical byte.
            s.colour[static_cast<std::size_t>(a)] = kReverse;
            s.monoTable[static_cast<std::size_t>(a)] = kReverse;
        }
        s.cells.assign(static_cast<std::size_t>(s.rows * s.cols), Cell{' ', 0});
        return s;
    }();
    return s;
}

// Rebuilds the whole grid from blanks, so no window needs to remember what it covers; a later
// window in the stack overwrites an earlier one, shadow included.
void compose() {
    State& s = st();
    std::fill(s.cells.begin(), s.cells.end(), Cell{' ', 0});
    for (Window* w : s.stack) {
        for (int r = 0; r < w->height; ++r)
            for (int c = 0; c < w->width; ++c) {
                int sr = w->row + r, sc = w->col + c;
                // Windows may hang over the screen edge; the cells outside are skipped here and
                // stay in the window.
                if (sr < 0 || sc < 0 || sr >= s.rows || sc >= s.cols) continue;
                s.cells[static_cast<std::size_t>(sr * s.cols + sc)] = w->at(r, c);
            }
        if (!w->shadow) continue;
        // Changes the attribute alone, so the character below shows through. A window at row 2,
        // column 4, 5 high and 10 wide, with the default bands, shades columns 14 and 15 on rows 3
        // to 7, and columns 6 to 13 on row 7.
        auto shade = [&](int sr, int sc) {
            if (sr < 0 || sc < 0 || sr >= s.rows || sc >= s.cols) return;
            s.cells[static_cast<std::size_t>(sr * s.cols + sc)].attr =
                static_cast<unsigned char>(w->shadowAttr);
        };
        // right band: starts one row below the top, runs down to the bottom band
        for (int r = w->row + 1; r < w->row + w->height + w->shadowBottom; ++r)
            for (int c = 0; c < w->shadowRight; ++c) shade(r, w->col + w->width + c);
        // bottom band: starts two columns right of the left edge
        for (int r = 0; r < w->shadowBottom; ++r)
            for (int c = w->col + 2; c < w->col + w->width; ++c) shade(w->row + w->height + r, c);
    }
}

// Draws into the window's own cells, so the frame moves and hides with it; below 2 x 2 there is no
// room for the corners.
void drawFrame(Window* w) {
    if (!w->framed || w->height < 2 || w->width < 2) return;
    auto put = [&](int r, int c, unsigned char ch) { w->at(r, c) = Cell{ch, static_cast<unsigned char>(w->attr)}; };
    const Frame& f = w->frame;
    for (int c = 1; c < w->width - 1; ++c) { put(0, c, f[0]); put(w->height - 1, c, f[1]); }
    for (int r = 1; r < w->height - 1; ++r) { put(r, 0, f[2]); put(r, w->width - 1, f[3]); }
    put(0, 0, f[4]);
    put(0, w->width - 1, f[5]);
    put(w->height - 1, w->width - 1, f[6]);
    put(w->height - 1, 0, f[7]);
}

// The margin between the window's edge and its text area, shared by printing, filling and right
// alignment.
int inner(const Window* w) { return w->framed ? 1 : 0; }

}  // namespace

// Window pointers held by callers are invalid afterwards. The colour tables, the choice of table
// and the painted flag are kept.
void initScreen(int rows, int cols) {
    State& s = st();
    freeAllWindows();
    s.rows = rows;
    s.cols = cols;
    s.cells.assign(static_cast<std::size_t>(rows * cols), Cell{' ', 0});
    s.curRow = s.curCol = 0;
    s.cursorOn = true;
}

int screenRows() { return st().rows; }
int screenCols() { return st().cols; }

Cell screenCell(int row, int col) {
    State& s = st();
    // Composes first, so window changes are seen without a refresh; a position off the screen
    // gives a blank cell.
    compose();
    if (row < 0 || col < 0 || row >= s.rows || col >= s.cols) return Cell{};
    return s.cells[static_cast<std::size_t>(row * s.cols + col)];
}

std::string screenText(int row, int col, int n) {
    std::string out;
    // Each cell composes the screen anew, and columns past the right edge come back as blanks.
    for (int k = 0; k < n; ++k) out += static_cast<char>(screenCell(row, col + k).ch);
    return out;
}

void refresh() {
    Backend* b = backend();
    // Without a backend nothing is composed and painted stays as it was.
    if (!b) return;
    compose();
    st().painted = true;
    State& s = st();
    // The image points into the state's own cells, which the next compose overwrites.
    b->present(ScreenImage{s.cells.data(), s.rows, s.cols, s.curRow, s.curCol, s.cursorOn});
}

bool painted() { return st().painted; }

// Screen coordinates, not window ones; the backend gets the new position with the next refresh.
void setCursor(int row, int col) { st().curRow = row; st().curCol = col; }
void hideCursor() { st().cursorOn = false; }
void showCursor() { st().cursorOn = true; }
bool cursorVisible() { return st().cursorOn; }
int cursorRow() { return st().curRow; }
int cursorCol() { return st().curCol; }

int physicalAttribute(int logical) {
    // The mask keeps the index within the 256 table entries, whatever the caller passes.
    auto i = static_cast<std::size_t>(logical & 0xFF);
    return st().mono ? st().monoTable[i] : st().colour[i];
}
void setColourEntry(int logical, int physical) {
    st().colour[static_cast<std::size_t>(logical & 0xFF)] = static_cast<unsigned char>(physical);
}
void setMonoEntry(int logical, int physical) {
    st().monoTable[static_cast<std::size_t>(logical & 0xFF)] = static_cast<unsigned char>(physical);
}
void useMonochrome(bool mono) { st().mono = mono; }

Window* createWindow(int row, int col, int height, int width, int attr, const Frame* frame) {
    // With both sides at most 1000, height * width stays within 1,000,000 and fits an int.
    if (height < 1 || width < 1 || height > kMaxWindowExtent || width > kMaxWindowExtent) return nullptr;
    if (row > kMaxWindowExtent || col > kMaxWindowExtent) return nullptr;  // negative: centred
    State& s = st();
    auto w = std::make_unique<Window>();
    w->height = height;
    w->width = width;
    // On 25 rows a window 5 high is centred at row 10; one taller than the screen starts at row 0
    // instead of above it.
    w->row = row >= 0 ? row : std::max(0, (s.rows - height) / 2);
    w->col = col >= 0 ? col : std::max(0, (s.cols - width) / 2);
    w->attr = attr;
    w->framed = frame != nullptr;
    if (frame) w->frame = *frame;
    w->cells.assign(static_cast<std::size_t>(height * width), Cell{' ', static_cast<unsigned char>(attr)});
    drawFrame(w.get());
    w->curRow = 0;
    w->curCol = 0;
    // Taken before the move, which leaves w null. The state keeps ownership, so callers give the
    // window back through freeWindow and do not delete it.
    Window* raw = w.get();
    s.owned.push_back(std::move(w));
    return raw;
}

void setTitle(Window* w, std::string_view title, int attr) {
    if (!w) return;
    // A window 20 wide has room for 16 characters, and a title of 5 then starts at column 7; a
    // width of 4 or less leaves no title.
    std::size_t room = w->width > 4 ? static_cast<std::size_t>(w->width - 4) : 0;
    w->title = std::string(title.substr(0, std::min(room, title.size())));
    int c = (w->width - static_cast<int>(w->title.size())) / 2;
    for (std::size_t k = 0; k < w->title.size(); ++k)
        w->at(0, c + static_cast<int>(k)) = Cell{static_cast<unsigned char>(w->title[k]), static_cast<unsigned char>(attr)};
}

// Only records the shadow; compose draws it, so it appears once the window is shown.
void setShadow(Window* w, int attr, int right, int bottom) {
    if (!w) return;
    w->shadow = true;
    w->shadowAttr = attr;
    w->shadowRight = right;
    w->shadowBottom = bottom;
}

void showWindow(Window* w) {
    if (!w) return;
    State& s = st();
    // Taken out first, so a window is in the stack at most once and showing it again raises it to
    // the top.
    s.stack.erase(std::remove(s.stack.begin(), s.stack.end(), w), s.stack.end());
    s.stack.push_back(w);
}

// The window keeps its cells and its place in owned, so showWindow can bring it back unchanged.
void hideWindow(Window* w) {
    if (!w) return;
    State& s = st();
    s.stack.erase(std::remove(s.stack.begin(), s.stack.end(), w), s.stack.end());
}

void freeWindow(Window* w) {
    if (!w) return;
    // Must come before the erase below, or the stack would keep a pointer to a deleted window and
    // compose would follow it.
    hideWindow(w);
    State& s = st();
    s.owned.erase(std::remove_if(s.owned.begin(), s.owned.end(),
                                 [w](const std::unique_ptr<Window>& p) { return p.get() == w; }),
                  s.owned.end());
}

void writeText(Window* w, int row, int col, std::string_view text, int attr) {
    if (!w || row < 0 || row >= w->height) return;
    int len = static_cast<int>(text.size());
    // The else matters: centring 14 characters in 10 columns gives -2, which must not be taken for
    // kAlignRight.
    if (col == kCentred) col = (w->width - len) / 2;
    else if (col == kAlignRight) col = w->width - inner(w) - len;
    // In that case the first two characters are dropped here and the loop cuts the last two, so
    // the middle of the text shows.
    if (col < 0) { text.remove_prefix(static_cast<std::size_t>(-col)); col = 0; }
    auto a = static_cast<unsigned char>(attr >= 0 ? attr : w->attr);
    for (std::size_t k = 0; k < text.size() && col + static_cast<int>(k) < w->width; ++k)
        w->at(row, col + static_cast<int>(k)) = Cell{static_cast<unsigned char>(text[k]), a};
}

void printText(Window* w, std::string_view text) {
    if (!w) return;
    int top = inner(w), bottom = w->height - 1 - inner(w);
    int left = inner(w), right = w->width - 1 - inner(w);
    // Moves to the next text row; past the bottom it copies each row one up, blanks the last and
    // stays there. The frame is not touched.
    auto newline = [&] {
        w->curCol = left;
        if (++w->curRow > bottom) {
            w->curRow = bottom;
            for (int r = top; r < bottom; ++r)
                for (int c = left; c <= right; ++c) w->at(r, c) = w->at(r + 1, c);
            for (int c = left; c <= right; ++c) w->at(bottom, c) = Cell{' ', static_cast<unsigned char>(w->attr)};
        }
    };
    for (char ch : text) {
        if (ch == '\n') { newline(); continue; }
        // Wraps only when another character comes, so text that exactly fills the last row does
        // not scroll it away.
        if (w->curCol > right) newline();
        if (w->curRow >= 0 && w->curRow < w->height && w->curCol >= 0 && w->curCol < w->width)
            w->at(w->curRow, w->curCol) = Cell{static_cast<unsigned char>(ch), static_cast<unsigned char>(w->attr)};
        ++w->curCol;
    }
}

void clearWindow(Window* w) {
    if (w) fillWindow(w, ' ', w->attr);
}

void fillWindow(Window* w, unsigned char ch, int attr) {
    if (!w) return;
    // Starting inside the margin keeps the frame and the title of a framed window.
    int m = inner(w);
    for (int r = m; r < w->height - m; ++r)
        for (int c = m; c < w->width - m; ++c) w->at(r, c) = Cell{ch, static_cast<unsigned char>(attr)};
    // Printing goes on from the first cell of the text area after a fill or a clear.
    w->curRow = m;
    w->curCol = m;
}

const std::vector<Window*>& windowStack() { return st().stack; }

void freeAllWindows() {
    State& s = st();
    // The stack holds plain pointers into owned, so both are emptied together; pointers kept by
    // callers are invalid from here on.
    s.stack.clear();
    s.owned.clear();
}

}  // namespace merida::forms
