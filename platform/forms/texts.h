// The texts of the forms runtime that a user reads: the program sets them at start-up
// (setup sets its own German ones); the defaults below are plain English placeholders
// for a program that sets none, and the runtime has no other words of its own.
//
// Diagnostics follow one rule: what a user reads comes from these texts, in the
// program's language; what a developer reads (the errors of a library's open and load, the reasons written to
// stderr) is English and is never shown on the screen by the runtime.
//
// Screen texts are CP437; the console texts are UTF-8 (they are written to the
// terminal or to stderr while no screen shows).
#pragma once

#include <string>

namespace merida::forms {

struct Texts {
    // The questions; the runtime adds " [y/n] ?" built from the answer letters.
    std::string abortQuestion = "Cancel the input";  // Esc on a changed form
    std::string leaveQuestion = "Leave the input";  // Esc in the main menu
    // F1 on a field: the title of the help box, and its text for a field without help.
    std::string helpTitle = " Help ";
    std::string noHelp = "No help available.";
    // The words of a form's key line ("F10/^S Save  Esc Cancel  F1/^A Help ...").
    std::string saveWord = "Save";
    std::string abortWord = "Cancel";
    std::string helpWord = "Help";
    std::string listWord = "List";
    // The status line after F2 on a field without a list, and on one whose list is empty.
    std::string noList = "This field has no list.";
    std::string emptyList = "The list of this field is empty.";
    // Console: the screen cannot start (no terminal, or one that cannot place the
    // cursor; the program then ends with 1), and the terminal is smaller than the
    // screen ("{}" stands for the size, "80 x 25").
    std::string noTerminal = "The screen needs a terminal.";
    std::string tooSmall = "The terminal is too small: {} characters are needed.";
    // Below it: how to end the program there (Esc ends it with exit code 1).
    std::string tooSmallKeys = "Esc or Ctrl-C ends the program.";
};

// The texts in use; setTexts replaces all of them.
const Texts& texts();
void setTexts(const Texts& t);

}  // namespace merida::forms
