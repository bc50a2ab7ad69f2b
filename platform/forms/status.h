// The status line of the forms runtime: one window on the screen (one row, no frame)
// that the program hands over. Menus show there the help text of the highlighted item
// and why an item cannot be chosen; forms and the program leave notes there ("this
// field has no list", "saved") that stay until the next key.
#pragma once

#include <string_view>

namespace merida::forms {

struct Window;

// The window of the status line; null: none (every call below then does nothing).
void setStatusLine(Window* line);
Window* statusLine();
// Blanks the line and writes text from column 1 (the menus' help texts).
void statusText(std::string_view text);
// Writes a note that stays until the next key is read; then the line shows again what
// it showed before the note.
void statusNote(std::string_view text);
// Whether a note is showing (the menus then leave the line alone until the next key).
bool statusNoted();
// Called by readKey when a key has come: a note goes.
void statusKeyRead();

}  // namespace merida::forms
