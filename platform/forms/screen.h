// The virtual screen of the forms runtime and its windows. The screen is a grid of
// cells, each a CP437 byte and a logical attribute; the backend maps logical
// attributes to physical colours through the colour or the monochrome table.
// Windows lie on the screen in a stack: the screen is composed from the bottom up
// after every change, so hiding a window gives back exactly what was under it
// (the save-under), and a shadow keeps the characters under it in its own attribute.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/attributes.h"

namespace merida::forms {

struct Cell {
    unsigned char ch = ' ';
    unsigned char attr = 0;
    bool operator==(const Cell&) const = default;
};

// A frame as eight characters: top, bottom, left, right, top-left, top-right,
// bottom-right, bottom-left.
using Frame = std::array<unsigned char, 8>;
inline constexpr Frame kDoubleFrame = {205, 205, 186, 186, 201, 187, 188, 200};
inline constexpr Frame kSingleFrame = {196, 196, 179, 179, 218, 191, 217, 192};

// The largest screen the runtime shows (the -50 mode of setup); no window is larger.
inline constexpr int kMaxScreenRows = 50;
inline constexpr int kMaxScreenCols = 80;
// What createWindow accepts at all, so that no size or position can overflow.
inline constexpr int kMaxWindowExtent = 1000;

inline constexpr int kCentred = -1;    // a column of -1 centres, -2 aligns right
inline constexpr int kAlignRight = -2;

struct Window {
    int row = 0, col = 0;         // top-left corner on the screen, frame included
    int height = 0, width = 0;    // frame included
    int attr = 0;                 // logical attribute of frame, background and text
    bool framed = false;
    Frame frame{};
    std::string title;            // CP437, already cut to fit
    bool shadow = false;
    int shadowAttr = kShadowAttr;
    int shadowRight = 2, shadowBottom = 1;  // band widths
    int curRow = 0, curCol = 0;   // where printText goes on
    std::vector<Cell> cells;      // height * width, frame included
    Cell& at(int r, int c) { return cells[static_cast<std::size_t>(r * width + c)]; }
};

// --- the screen ---
// (Re)starts the screen with rows x 80 cells; every window is dropped.
void initScreen(int rows = 25, int cols = 80);
int screenRows();
int screenCols();
// The composed cell at a screen position (what the user sees).
Cell screenCell(int row, int col);
// The text of a screen row from column c, n cells (CP437).
std::string screenText(int row, int col, int n);
// Composes the screen and hands it to the backend (a no-op before the first paint
// when no backend is wanted yet).
void refresh();
// True once the runtime has shown anything through a backend.
bool painted();

// Cursor: position on the screen and whether it shows.
void setCursor(int row, int col);
void hideCursor();
void showCursor();
bool cursorVisible();
int cursorRow();
int cursorCol();

// The physical attribute byte (PC colour byte) of a logical attribute (attributes.h),
// and the entries of the colour and the monochrome table, set by the program at start-up.
int physicalAttribute(int logical);
void setColourEntry(int logical, int physical);
void setMonoEntry(int logical, int physical);
// Which of the two tables is in use (the terminal backend chooses).
void useMonochrome(bool mono);

// --- windows ---
// A window of height x width (frame included) at row/col; -1 for row or col centres it.
// frame null = no frame. The window starts hidden and blank in its attribute. Null for
// a size below 1 or a size or position beyond kMaxWindowExtent.
Window* createWindow(int row, int col, int height, int width, int attr, const Frame* frame);
// The title in the middle of the top line, cut to leave two columns on each side.
void setTitle(Window* w, std::string_view title, int attr);
void setShadow(Window* w, int attr, int right = 2, int bottom = 1);
void showWindow(Window* w);   // puts it on top of the stack
void hideWindow(Window* w);
void freeWindow(Window* w);   // hides and deletes; null is fine
// Writes text at row/col counted from the window's corner (row 0 = top frame line);
// col -1 centres over the full width, -2 aligns right inside the frame.
void writeText(Window* w, int row, int col, std::string_view text, int attr = -1);
// Writes text at the window's cursor: "\n" goes to the start of the next text row;
// a full window scrolls its text rows up.
void printText(Window* w, std::string_view text);
// Blanks the text area (inside the frame) in the window's attribute.
void clearWindow(Window* w);
// Fills the text area with one character in one attribute.
void fillWindow(Window* w, unsigned char ch, int attr);
// Visible windows from bottom to top (for tests and the menu runner).
const std::vector<Window*>& windowStack();
// Drops every window (end of the program).
void freeAllWindows();

}  // namespace merida::forms
