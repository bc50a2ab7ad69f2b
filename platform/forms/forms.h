// Forms and menus of the forms runtime: the records the library loader builds, the
// callback contract, and the services callbacks use (find a form, exit codes, field
// texts, store into the data buffer, redisplay).
//
// Callbacks: every named function has the type Callback. A begin-form (bfm), end-form
// (efm) or end-of-field (efl) function gets its form and returns 1. A menu action gets
// null and returns 0 (stay), n > 0 (close n menu levels), -1 (back to the main menu)
// or -2 (close everything: the menu run ends).
// Exit codes: 32001 left with F10 (saved), 32002 left with Esc (aborted; a handler that
// sets it ends the form at once), 32013 set by an end handler: the form stays open and
// its begin handler runs again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/attributes.h"
#include "platform/forms/memfile.h"
#include "platform/forms/screen.h"

namespace merida::forms {

struct Form;
using Callback = int (*)(Form*);

inline constexpr int kAccepted = 32001;
inline constexpr int kAborted = 32002;
inline constexpr int kKeepOpen = 32013;

// A named function for the loader; a table ends with {nullptr, nullptr}.
struct FunctionEntry {
    const char* name;
    Callback fn;
};

// A named data buffer: the buffer, its size in bytes, the functions and the memory file
// of the pick lists of its form. A table ends with an entry whose name is null.
struct DataEntry {
    const char* name;
    void* buffer;
    std::size_t size;
    const FunctionEntry* functions;
    MemoryFile* choices;
};

enum class FieldKind { Text, YesNo, Number, Display };

struct Field {
    FieldKind kind = FieldKind::Text;
    int row = 0, col = 0;   // in the form window (row 0 = top frame line)
    int width = 1;          // columns on the screen
    int length = 1;         // characters the field holds (1 for yes/no)
    std::string member;     // name of the buffer member (documentation, messages)
    std::string pick;       // F2 section, empty = no list
    std::string help;       // F1 text (CP437), may hold "\n"
    std::string eflName;
    Callback efl = nullptr;
    std::size_t offset = 0, size = 0;  // member in the data buffer
    std::string value;      // current text, CP437
    // while the form runs: the text the end-of-field handler last took (checked set),
    // so that leaving the field again without a change runs no second check
    bool checked = false;
    std::string checkedValue;
};

struct Label {
    int row = 0, col = 0;
    std::string text;
};

struct Form {
    std::string name;
    int row = -1, col = -1, height = 0, width = 0;  // -1 = centred
    int attr = kFormAttr;
    bool framed = true;
    bool singleFrame = false;  // the single frame instead of the double one
    bool enterSaves = false;   // Enter saves as F10 does, as it always does in a form of
                               // one field to edit; elsewhere Enter moves to the next field
    std::string title;
    std::vector<Label> labels;
    std::vector<Field> fields;
    std::string bfmName, efmName, bufferName;
    Callback bfm = nullptr, efm = nullptr;
    void* buffer = nullptr;
    MemoryFile* choices = nullptr;
    // while it runs
    int exitCode = 0;
    Window* window = nullptr;
    int current = 0;
    bool changed = false;
    bool fieldKept = false;  // set by keepField while an end-of-field handler runs
    int resumeField = -1;    // set by resumeAtField: where editing starts next
};

// --- services for callbacks ---
Form* findForm(std::string_view name);  // an open (running) form, or null
int exitCode(const Form* f);
void setExitCode(Form* f, int code);
// The text of field n (CP437, trailing blanks removed), "" for no such field.
std::string fieldText(const Form* f, int n);
void setFieldText(Form* f, int n, std::string_view text);
// Converts and checks fields a..b (b < 0: to the last) into the data buffer. Returns the
// number of the first field that could not be stored, or -1 when all went in.
int storeFields(Form* f, int a = 0, int b = -1);
// Fills the fields from the data buffer again and repaints the form.
void redisplay(Form* f);
Window* formWindow(Form* f);
// Whether the user changed a field since the form (re)started.
bool formChanged(const Form* f);
// For an end-of-field handler: the field is not taken. The cursor stays in it, a save
// waits, and leaving it again runs the handler again.
void keepField(Form* f);
// For an end handler that keeps its form open (32013): editing starts again in field n
// (or the next editable one after it) instead of the first field.
void resumeAtField(Form* f, int n);

// --- building and running ---
// A form built by the program (name may be empty); fields are added in member order.
Form* newForm(std::string_view name, int row, int col, int height, int width, int attr, bool framed);
void addLabel(Form* f, int row, int col, std::string_view text);
Field& addField(Form* f, FieldKind kind, int row, int col, int width, int length);
// Binds a data buffer: members follow each other in field order (text: length + 1
// bytes with its NUL, yes/no: 1 byte). False when the fields do not fill exactly size.
bool bindBuffer(Form* f, void* buffer, std::size_t size);
void freeForm(Form* f);
// Shows the form, runs begin handler, editing and end handler; returns the exit code.
int runForm(Form* f);

// The answer letters for yes/no fields and the runtime's questions (default y / n).
void setAnswerLetters(char yes, char no);
// Asks a yes/no question in a box, the answer letters after it ("... [y/n] ?"), and
// waits for one of them; true for yes.
bool askYesNo(std::string_view question);

// The drop shadow every form window gets (attribute, right and bottom band widths).
void setFormShadow(int attr, int right, int bottom);

// --- menus ---
struct Menu;
struct MenuItem {
    enum class Kind { Submenu, FormItem, Action };
    Kind kind = Kind::Action;
    std::string text;        // CP437; a '~' marks the hot key letter after it (shown in
                             // kHotKeyAttr, kHotKeyHighlightAttr in the highlighted item)
    std::string target;      // menu, form or function name
    std::string needs;       // condition name; empty = always
    std::string help;        // status line text while highlighted
    Menu* menu = nullptr;
    Form* form = nullptr;
    Callback action = nullptr;
};
struct Menu {
    std::string name;
    bool bar = false;        // the menu bar at the top row, else a pull-down box
    std::string title;
    std::vector<MenuItem> items;
};

// Items that need a condition are shown dimmed and cannot be chosen while it is false;
// choosing one shows the reason for its condition (when given) in the status line.
void setMenuCondition(bool (*condition)(std::string_view name),
                      std::string_view (*reason)(std::string_view name) = nullptr);
// The status line (status.h) shows the help text of the highlighted item and why an
// item cannot be chosen.
// Runs a menu tree until an action returns -2 or the user leaves the main menu.
void runMenu(Menu* root);

}  // namespace merida::forms
