// The terminal backend (ncurses): draws the virtual screen centred in the terminal as
// UTF-8, reads keypad keys, repaints on resize, uses the monochrome table when the
// terminal has no colours or NO_COLOR is set. The terminal is taken over only at the
// first paint and given back on every way out: endScreen, exit, and the signals
// SIGINT (also Ctrl-C typed while the screen runs), SIGTERM, SIGHUP, SIGQUIT and the
// crash signals.
#pragma once

namespace merida::forms {

// Makes the first paint start the terminal backend (call once at program start).
void useTerminal();
// Gives the terminal back if it was taken; later paints take it again.
void endScreen();
// What a signal that ends the program does first, before the terminal is given back
// (removing temporary files, say); it must be safe in a signal handler.
void atFatalSignal(void (*cleanup)());

}  // namespace merida::forms
