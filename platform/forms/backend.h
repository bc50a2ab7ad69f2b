// What a terminal backend does for the forms runtime: show the virtual screen and
// hand over keys. The headless backend (tests) and the ncurses backend implement it.
#pragma once

namespace merida::forms {

struct Cell;

// One composed picture of the virtual screen as the backend gets it.
struct ScreenImage {
    const Cell* cells;  // rows * cols, row by row
    int rows, cols;
    int cursorRow, cursorCol;
    bool cursorOn;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the whole virtual screen (cells, cursor) on the device.
    virtual void present(const ScreenImage& image) = 0;
    // Waits for one key (see keys.h); never returns kNoKey.
    virtual int readKey() = 0;
    // Gives the device back (terminal modes, cursor); called once at the end.
    virtual void release() {}
};

// The backend in use; null until the first paint asks for one.
Backend* backend();
// Installs a backend (the runtime does not own it); returns the previous one.
Backend* setBackend(Backend* b);
// Called on the first paint when no backend is installed; defaults to the terminal.
void setBackendFactory(Backend* (*factory)());

}  // namespace merida::forms
