// The logical attributes of the forms runtime: the slots of the colour and the
// monochrome table (screen.h). The program fills both tables at start-up with
// setColourEntry and setMonoEntry; a slot it leaves alone is light grey on black
// (0x07), the highlights (menu item, field being edited, pick-list entry) reverse (0x70).
//
// The runtime draws its own parts in 23-35. Below 23 lie the slots of the program's
// own windows; the names here are the roles a program gives them (setup does).
#pragma once

namespace merida::forms {

// --- the program's windows ---
inline constexpr int kBackgroundAttr = 2;  // the screen behind every window
inline constexpr int kStatusAttr = 3;      // the status line
inline constexpr int kNoticeAttr = 9;      // a box that is shown and gone at once
inline constexpr int kMessageAttr = 10;    // a message box
inline constexpr int kBoxAttr = 15;        // a plain box
inline constexpr int kAlertAttr = 24;      // an error box (the slot of the question box)
inline constexpr int kWarningAttr = 25;    // a warning box (the slot of the pick lists)

// --- what the runtime draws ---
inline constexpr int kShadowAttr = 23;            // drop shadows
inline constexpr int kQuestionAttr = 24;          // the yes/no question box
inline constexpr int kPickHighlightAttr = 24;     // the highlighted entry of a pick list
inline constexpr int kPickListAttr = 25;          // a pick list
inline constexpr int kMenuAttr = 26;              // the menu bar and pull-down boxes
inline constexpr int kMenuHighlightAttr = 27;     // the highlighted menu item
inline constexpr int kFormAttr = 28;              // a form window (unless the library says)
inline constexpr int kFieldAttr = 29;             // an input field
inline constexpr int kActiveFieldAttr = 30;       // the input field being edited
inline constexpr int kHelpAttr = 31;              // the help box
inline constexpr int kDimAttr = 32;               // a menu item that cannot be chosen now
inline constexpr int kHotKeyAttr = 33;            // the hot-key letter of a menu item
inline constexpr int kHotKeyHighlightAttr = 34;   // the same in the highlighted item
inline constexpr int kMarkedFieldAttr = 35;       // the text of a field just entered: typing replaces it

}  // namespace merida::forms
