// Key codes of the forms runtime. A printable key is its CP437 byte (32-255); the
// control keys keep their ASCII codes; everything else lives above 255.
#pragma once

namespace merida::forms {

enum Key : int {
    kNoKey = -1,
    kBackspace = 8,
    kTab = 9,
    kEnter = 13,
    kEsc = 27,
    kShiftTab = 0x100,
    kUp, kDown, kLeft, kRight,
    kHome, kEnd, kPgUp, kPgDn,
    kInsert, kDelete,
    kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
    kResize,  // the terminal changed its size; the screen has been repainted
};

// Control-key stand-ins for terminals that keep a function key for themselves.
// The forms show them next to the function keys ("F10/^S").
inline constexpr int kAltF10 = 0x13;  // Ctrl-S: save, like F10
inline constexpr int kAltF1 = 0x01;   // Ctrl-A: help, like F1
inline constexpr int kAltF2 = 0x0C;   // Ctrl-L: pick list, like F2
// Ctrl-Y empties the field being edited (the key of the DOS editors).
inline constexpr int kCtrlY = 0x19;

// Refreshes the screen and waits for one key from the backend.
int readKey();
// Reads keys until one of two letters comes (either case; every other key is passed
// over) and returns that letter as given.
char waitForLetter(char first, char second);

}  // namespace merida::forms
