// The message boxes of setup, the MeldungsFenster family: a plain box, the titled
// " Warnung ", " Meldung " and " Fehler " boxes, boxes with the caller's colour or
// title, the transient box, and the ways to close them. Every box except the transient
// one is centred, double-framed and shadowed. The caller owns the slot that holds an
// open box; the open operations store the window there, the close operations free it
// and empty the slot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace merida::forms {
struct Window;
}

namespace merida::setup {

using Fenster = merida::forms::Window*;

// The status line on the last screen row (kStatusAttr), open from start-up to the end.
extern Fenster statusZeile;

// The title of the " Meldung " box.
inline constexpr std::string_view kTitelMeldung = " Meldung ";

// Open a box of zeilen text rows by spalten columns (the frame comes on top).
void meldungsFenster(Fenster& slot, int zeilen, int spalten);                  // plain, kBoxAttr (15)
void warnungsFenster(Fenster& slot, int zeilen, int spalten);                  // " Warnung ", kWarningAttr (25)
void meldungsFensterMeldung(Fenster& slot, int zeilen, int spalten);           // " Meldung ", kMessageAttr (10)
void fehlerFenster(Fenster& slot, int zeilen, int spalten);                    // " Fehler ", kAlertAttr (24)
void farbFenster(Fenster& slot, int zeilen, int spalten, int attribut);        // plain, caller's colour
void titelFenster(Fenster& slot, int zeilen, int spalten, std::string_view titel, int attribut);

// Writes a CP437 text at row/column of the box (row 0 = top frame line);
// spalte -1 centres over the whole width, -2 aligns right inside the frame.
void fensterText(Fenster slot, int zeile, int spalte, std::string_view text);

// "Weiter mit beliebiger Taste ..." on the bottom frame line, one key, close.
void weiterTaste(Fenster& slot);
// Closes the box at once, without a key.
void fensterSchliessen(Fenster& slot);
// Reads keys until j/J (returns 1) or n/N (returns 0); then closes the box.
int jaNeinWarten(Fenster& slot);
// A " Warnung " box with the lines (CP437) centred from row 1, at least spalten columns
// wide and wider for a long line, up to the screen less the shadow (a longer line is
// cut at its front, as a folder is); then a key.
void warnungZeigen(const std::vector<std::string>& zeilen, int spalten = 56);
// The transient box: row 5, column 10, 15 x 60, kNoticeAttr (9), single frame;
// shows the text and goes away at once.
void kurzFenster(std::string_view text);

// The German sentence for a DOS or device error number (setup/messages/fehler.cpp).
const char* fehlerText(int nummer);

}  // namespace merida::setup
