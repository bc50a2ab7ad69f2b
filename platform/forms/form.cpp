// Running forms: fields, editing keys, F2 pick lists, F1 help, F10 and Esc with the
// runtime's questions, and the begin, end and end-of-field handlers.
//
// A field that is entered has its text marked: the first character typed replaces it,
// a cursor or editing key keeps it and edits as usual. Ctrl-Y empties the field. The
// end-of-field handler checks a field when it is left with a text it has not checked.
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/forms/attributes.h"
#include "platform/forms/forms.h"
#include "platform/forms/keys.h"
#include "platform/forms/picklist.h"
#include "platform/forms/status.h"
#include "platform/forms/texts.h"
#include "platform/text/cp437.h"

namespace merida::forms {

namespace {

std::vector<std::unique_ptr<Form>>& ownedForms() {
    static std::vector<std::unique_ptr<Form>> v;
    return v;
}
std::vector<Form*>& openForms() {
    static std::vector<Form*> v;
    return v;
}

char gYes = 'y', gNo = 'n';
int gShadowAttr = kShadowAttr, gShadowRight = 2, gShadowBottom = 1;

bool editable(const Field& fd) { return fd.kind != FieldKind::Display; }

std::size_t memberSize(const Field& fd) {
    return fd.kind == FieldKind::YesNo ? 1u : static_cast<std::size_t>(fd.length) + 1u;
}

void loadFromBuffer(Form* f) {
    if (!f->buffer) return;
    auto* b = static_cast<const unsigned char*>(f->buffer);
    for (Field& fd : f->fields) {
        if (fd.kind == FieldKind::YesNo) {
            fd.value = std::string(1, b[fd.offset] ? gYes : gNo);
            continue;
        }
        const char* p = reinterpret_cast<const char*>(b + fd.offset);
        fd.value.assign(p, strnlen(p, fd.size > 0 ? fd.size - 1 : 0));
    }
}

struct Editor {
    int pos = 0;     // cursor inside the current field's value
    int scroll = 0;  // first character shown
    bool insert = true;
    bool marked = false;  // the field's text as it was entered: typing replaces it
};

// The keys of a form with fields to edit, with the control-key stand-ins of F10, F1
// and F2, for its bottom frame line: the longest spelling that fits (every key with its
// word, only help and list with theirs, no words); F2 only on forms with a pick list.
std::string keyLine(const Form& f) {
    bool lists = std::any_of(f.fields.begin(), f.fields.end(), [](const Field& fd) { return !fd.pick.empty(); });
    const Texts& t = texts();
    const std::string list = lists ? "  F2/^L " + t.listWord : "";
    const std::string spellings[] = {
        " F10/^S " + t.saveWord + "  Esc " + t.abortWord + "  F1/^A " + t.helpWord + list + " ",
        " F10/^S  Esc  F1/^A " + t.helpWord + list + " ",
        std::string(" F10/^S Esc F1/^A ") + (lists ? "F2/^L " : ""),
    };
    for (const std::string& keys : spellings)
        if (static_cast<int>(keys.size()) <= f.width - 2) return keys;
    return {};
}

void paint(Form* f, const Editor& ed) {
    Window* w = f->window;
    if (!w) return;
    for (const Label& l : f->labels) writeText(w, l.row, l.col, l.text);
    for (std::size_t i = 0; i < f->fields.size(); ++i) {
        Field& fd = f->fields[i];
        bool active = static_cast<int>(i) == f->current && editable(fd);
        int from = active ? ed.scroll : 0;
        std::string shown = fd.value.size() > static_cast<std::size_t>(from) ? fd.value.substr(static_cast<std::size_t>(from)) : "";
        shown.resize(static_cast<std::size_t>(fd.width), ' ');
        writeText(w, fd.row, fd.col, shown, fd.kind == FieldKind::Display ? f->attr : active ? kActiveFieldAttr : kFieldAttr);
        if (active && ed.marked)
            writeText(w, fd.row, fd.col, shown.substr(0, std::min(shown.size(), fd.value.size())), kMarkedFieldAttr);
    }
    if (f->framed && std::any_of(f->fields.begin(), f->fields.end(), editable))
        writeText(w, w->height - 1, kCentred, keyLine(*f));
    if (f->current >= 0 && f->current < static_cast<int>(f->fields.size())) {
        const Field& fd = f->fields[static_cast<std::size_t>(f->current)];
        setCursor(w->row + fd.row, w->col + fd.col + std::clamp(ed.pos - ed.scroll, 0, fd.width - 1));
        showCursor();
    }
}

void showHelp(const Field& fd) {
    std::vector<std::string> lines;
    std::string text = fd.help.empty() ? texts().noHelp : fd.help;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t e = text.find('\n', start);
        if (e == std::string::npos) e = text.size();
        lines.push_back(text.substr(start, e - start));
        start = e + 1;
    }
    int width = 20;
    for (auto& l : lines) width = std::max(width, static_cast<int>(l.size()) + 2);
    width = std::min(width, screenCols() - 4);
    Window* w = createWindow(kCentred, kCentred, static_cast<int>(lines.size()) + 2, width + 2, kHelpAttr, &kDoubleFrame);
    if (!w) return;
    setTitle(w, texts().helpTitle, kHelpAttr);
    setShadow(w, kShadowAttr);
    for (std::size_t i = 0; i < lines.size(); ++i) writeText(w, static_cast<int>(i) + 1, 2, lines[i]);
    showWindow(w);
    bool cursorWas = cursorVisible();
    hideCursor();
    readKey();
    freeWindow(w);
    if (cursorWas) showCursor();
}

bool pickInto(Form* f, Field& fd) {
    if (fd.pick.empty() || !f->choices) return false;
    std::vector<std::string_view> entries = f->choices->section(fd.pick);
    if (entries.empty()) return false;
    Window* w = f->window;
    // As wide as its longest entry, at least as the field: an entry's text ends before
    // column 47 (what may follow are names for the program, not for the eye).
    int longest = 0;
    for (std::string_view e : entries) {
        e = e.substr(0, 47);
        while (!e.empty() && e.back() == ' ') e.remove_suffix(1);
        longest = std::max(longest, static_cast<int>(e.size()));
    }
    PickList p;
    p.width = std::clamp(std::max(fd.width, longest), 1, screenCols() - 2);
    p.rows = std::min<int>(9, static_cast<int>(entries.size()));
    p.row = w->row + fd.row + 2;
    p.col = w->col + fd.col;
    if (p.row + p.rows + 1 > screenRows()) p.row = std::max(1, w->row + fd.row - p.rows - 1);
    if (p.col + p.width + 1 > screenCols()) p.col = std::max(1, screenCols() - p.width - 1);
    p.attr = kPickListAttr;
    p.highlight = kPickHighlightAttr;
    for (std::size_t i = 0; i < entries.size(); ++i)  // start on the entry the field holds
        if (!fd.value.empty() && entries[i].substr(0, fd.value.size()) == fd.value) { p.start = static_cast<int>(i); break; }
    int got = runPickList(p, entries);
    if (got < 0) return false;
    std::string v(entries[static_cast<std::size_t>(got)].substr(0, static_cast<std::size_t>(fd.length)));
    while (!v.empty() && v.back() == ' ') v.pop_back();
    fd.value = v;
    f->changed = true;
    return true;
}

// --- editing: a key asks for a request, one handler carries out each request ---

// What a key asks of the form.
enum class Request {
    Ignore, Save, Abort, Enter, NextField, PreviousField, Help, PickList,
    Left, Right, Home, End, ToggleInsert, DeleteLeft, DeleteHere, Clear, Type
};

// The requests that edit the text as it stands: the mark goes, the text stays.
bool keepsText(Request r) { return r >= Request::Left && r <= Request::DeleteHere; }

struct KeyRequest {
    int key;
    Request request;
};

// The editing keys, the control-key stand-ins of F10, F1 and F2 beside their keys.
constexpr KeyRequest kKeyRequests[] = {
    {kF10, Request::Save},          {kAltF10, Request::Save},
    {kEsc, Request::Abort},
    {kTab, Request::NextField},     {kEnter, Request::Enter},     {kDown, Request::NextField},
    {kShiftTab, Request::PreviousField}, {kUp, Request::PreviousField},
    {kF1, Request::Help},           {kAltF1, Request::Help},
    {kF2, Request::PickList},       {kAltF2, Request::PickList},
    {kLeft, Request::Left},
    {kRight, Request::Right},
    {kHome, Request::Home},
    {kEnd, Request::End},
    {kInsert, Request::ToggleInsert},
    {kBackspace, Request::DeleteLeft},
    {kDelete, Request::DeleteHere},
    {kCtrlY, Request::Clear},
};

// A key's request; every other character (32-255) is typed.
Request requestFor(int key) {
    for (const KeyRequest& kr : kKeyRequests)
        if (kr.key == key) return kr.request;
    return key >= 32 && key <= 255 ? Request::Type : Request::Ignore;
}

// One run of the editor over a form; result is set when the run ends.
struct Edit {
    Form* f;
    Editor ed{};
    int result = 0;  // kAccepted or kAborted once it ends
    Field& field() const { return f->fields[static_cast<std::size_t>(f->current)]; }
    int length() const { return static_cast<int>(field().value.size()); }
};

// The first editable field from `from` on in steps of `step` (wrapping), -1 for none.
int firstEditable(const Form& f, int from, int step) {
    int n = static_cast<int>(f.fields.size());
    for (int k = 0; k < n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (editable(f.fields[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

// A field is entered with its text marked (a yes/no field has no text to replace).
void enterField(Edit& e, int i) {
    e.f->current = i;
    const Field& fd = e.field();
    e.ed = Editor{0, 0, e.ed.insert, fd.kind != FieldKind::YesNo && !fd.value.empty()};
}

// How leaving a field ended: left, kept by its handler, or the form ended.
enum class Left { Yes, Kept, FormEnded };

// Runs the end-of-field handler of the field being left, unless it has checked this
// text before.
Left leaveField(Edit& e) {
    if (e.f->current < 0) return Left::Yes;
    Field& fd = e.field();
    if (!fd.efl || (fd.checked && fd.checkedValue == fd.value)) return Left::Yes;
    e.f->fieldKept = false;
    fd.efl(e.f);
    if (e.f->exitCode == kAborted) return Left::FormEnded;
    if (std::exchange(e.f->fieldKept, false)) {
        fd.checked = false;
        enterField(e, e.f->current);
        return Left::Kept;
    }
    fd.checked = true;
    fd.checkedValue = fd.value;
    return Left::Yes;
}

void save(Edit& e) {
    Left l = leaveField(e);
    if (l != Left::Kept) e.result = l == Left::FormEnded ? kAborted : kAccepted;
}

void abortEdit(Edit& e) {
    if (e.f->changed && !askYesNo(texts().abortQuestion)) return;
    e.f->exitCode = kAborted;
    leaveField(e);
    e.result = kAborted;
}

void moveField(Edit& e, int step) {
    Left l = leaveField(e);
    if (l == Left::FormEnded) e.result = kAborted;
    if (l != Left::Yes) return;
    int next = firstEditable(*e.f, e.f->current + step, step);
    if (next >= 0) enterField(e, next);
}

// Enter saves a form of one question (one field to edit, or a form that says so),
// elsewhere it moves on.
void enter(Edit& e) {
    if (e.f->enterSaves || std::count_if(e.f->fields.begin(), e.f->fields.end(), editable) == 1) save(e);
    else moveField(e, 1);
}

// F2: the field's list; the status line says why there is none.
void pickList(Edit& e) {
    Field& fd = e.field();
    if (fd.pick.empty()) return statusNote(texts().noList);
    if (!e.f->choices || e.f->choices->section(fd.pick).empty()) return statusNote(texts().emptyList);
    if (pickInto(e.f, fd)) e.ed.marked = false;
    e.ed.pos = e.length();
}

// Ctrl-Y: the text field empty.
void clearField(Edit& e) {
    Field& fd = e.field();
    e.ed.marked = false;
    e.ed.pos = 0;
    if (fd.kind == FieldKind::YesNo || fd.value.empty()) return;
    fd.value.clear();
    e.f->changed = true;
}

// Deletes the character at `at` of a text field.
void erase(Edit& e, int at) {
    Field& fd = e.field();
    if (fd.kind == FieldKind::YesNo || at < 0 || at >= e.length()) return;
    fd.value.erase(static_cast<std::size_t>(at), 1);
    e.f->changed = true;
}

void deleteLeft(Edit& e) {
    if (e.ed.pos == 0 || e.field().kind == FieldKind::YesNo) return;
    erase(e, --e.ed.pos);
}

// A yes/no field takes its two letters (either case) and the blank, which turns it over.
void typeYesNo(Edit& e, int k) {
    Field& fd = e.field();
    char c = text::asciiUpper(static_cast<char>(k));
    if (c == text::asciiUpper(gYes)) fd.value = std::string(1, gYes);
    else if (c == text::asciiUpper(gNo)) fd.value = std::string(1, gNo);
    else if (k == ' ') fd.value = std::string(1, fd.value == std::string(1, gYes) ? gNo : gYes);
    else return;
    e.f->changed = true;
}

void type(Edit& e, int k) {
    Field& fd = e.field();
    if (fd.kind == FieldKind::YesNo) return typeYesNo(e, k);
    if (fd.kind == FieldKind::Number && !(k == ' ' || k == '+' || k == '-' || (k >= '0' && k <= '9'))) return;
    if (std::exchange(e.ed.marked, false)) {  // the first character replaces the marked text
        fd.value.clear();
        e.ed.pos = 0;
    }
    if (e.ed.insert || e.ed.pos >= e.length()) {
        if (e.length() >= fd.length) return;
        fd.value.insert(static_cast<std::size_t>(e.ed.pos), 1, static_cast<char>(k));
    } else {
        fd.value[static_cast<std::size_t>(e.ed.pos)] = static_cast<char>(k);
    }
    ++e.ed.pos;
    e.f->changed = true;
}

void drive(Edit& e, Request r, int key) {
    if (keepsText(r)) e.ed.marked = false;
    switch (r) {
    case Request::Ignore: break;
    case Request::Save: save(e); break;
    case Request::Abort: abortEdit(e); break;
    case Request::Enter: enter(e); break;
    case Request::NextField: moveField(e, 1); break;
    case Request::PreviousField: moveField(e, -1); break;
    case Request::Help: showHelp(e.field()); break;
    case Request::PickList: pickList(e); break;
    case Request::Left: e.ed.pos = std::max(0, e.ed.pos - 1); break;
    case Request::Right: e.ed.pos = std::min(e.length(), e.ed.pos + 1); break;
    case Request::Home: e.ed.pos = 0; break;
    case Request::End: e.ed.pos = e.length(); break;
    case Request::ToggleInsert: e.ed.insert = !e.ed.insert; break;
    case Request::DeleteLeft: deleteLeft(e); break;
    case Request::DeleteHere: erase(e, e.ed.pos); break;
    case Request::Clear: clearField(e); break;
    case Request::Type: type(e, key); break;
    }
}

// Keeps the cursor inside the current field and in its visible part; a full field
// keeps its last column.
void followCursor(Edit& e) {
    if (e.f->current < 0) {
        hideCursor();
        return;
    }
    const Field& fd = e.field();
    e.ed.pos = std::clamp(e.ed.pos, 0, e.length());
    int shown = std::min(e.ed.pos, fd.length - 1);
    if (shown < e.ed.scroll) e.ed.scroll = shown;
    if (shown >= e.ed.scroll + fd.width) e.ed.scroll = shown - fd.width + 1;
}

// Edits the form until F10 or Esc; runs the end-of-field handler whenever a field is
// left. Returns kAccepted or kAborted. A form without editable fields takes F10 and
// Esc only.
int edit(Form* f) {
    Edit e{f};
    // the first editable field, or the one an end handler named before it kept the form open
    f->current = firstEditable(*f, std::max(f->resumeField, 0), 1);
    f->resumeField = -1;
    if (f->current >= 0) enterField(e, f->current);
    while (e.result == 0) {
        followCursor(e);
        paint(f, e.ed);
        int key = readKey();
        Request r = requestFor(key);
        if (f->current >= 0 || r == Request::Save || r == Request::Abort) drive(e, r, key);
    }
    return e.result;
}

}  // namespace

Form* findForm(std::string_view name) {
    auto& v = openForms();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->name == name) return *it;
    return nullptr;
}

int exitCode(const Form* f) { return f ? f->exitCode : 0; }
void setExitCode(Form* f, int code) { if (f) f->exitCode = code; }

std::string fieldText(const Form* f, int n) {
    if (!f || n < 0 || n >= static_cast<int>(f->fields.size())) return {};
    std::string v = f->fields[static_cast<std::size_t>(n)].value;
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
}

void setFieldText(Form* f, int n, std::string_view text) {
    if (!f || n < 0 || n >= static_cast<int>(f->fields.size())) return;
    Field& fd = f->fields[static_cast<std::size_t>(n)];
    fd.value = std::string(text.substr(0, static_cast<std::size_t>(fd.length)));
}

int storeFields(Form* f, int a, int b) {
    if (!f) return 0;
    int last = static_cast<int>(f->fields.size()) - 1;
    if (b < 0 || b > last) b = last;
    if (!f->buffer) return -1;
    auto* buf = static_cast<unsigned char*>(f->buffer);
    for (int i = std::max(0, a); i <= b; ++i) {
        const Field& fd = f->fields[static_cast<std::size_t>(i)];
        if (fd.kind == FieldKind::YesNo) {
            char c = fd.value.empty() ? 0 : text::asciiUpper(fd.value[0]);
            if (c == text::asciiUpper(gYes)) buf[fd.offset] = 1;
            else if (c == text::asciiUpper(gNo)) buf[fd.offset] = 0;
            else return i;
            continue;
        }
        std::memset(buf + fd.offset, 0, fd.size);
        std::memcpy(buf + fd.offset, fd.value.data(), std::min(fd.value.size(), fd.size - 1));
    }
    return -1;
}

void redisplay(Form* f) {
    if (!f) return;
    loadFromBuffer(f);
    if (f->window) paint(f, Editor{});
    refresh();
}

Window* formWindow(Form* f) { return f ? f->window : nullptr; }

bool formChanged(const Form* f) { return f && f->changed; }

void keepField(Form* f) {
    if (f) f->fieldKept = true;
}

void resumeAtField(Form* f, int n) {
    if (f) f->resumeField = n;
}

Form* newForm(std::string_view name, int row, int col, int height, int width, int attr, bool framed) {
    auto f = std::make_unique<Form>();
    f->name = std::string(name);
    f->row = row;
    f->col = col;
    f->height = height;
    f->width = width;
    f->attr = attr;
    f->framed = framed;
    ownedForms().push_back(std::move(f));
    return ownedForms().back().get();
}

void addLabel(Form* f, int row, int col, std::string_view text) {
    f->labels.push_back(Label{row, col, std::string(text)});
}

Field& addField(Form* f, FieldKind kind, int row, int col, int width, int length) {
    Field fd;
    fd.kind = kind;
    fd.row = row;
    fd.col = col;
    fd.width = width;
    fd.length = kind == FieldKind::YesNo ? 1 : length;
    f->fields.push_back(fd);
    return f->fields.back();
}

bool bindBuffer(Form* f, void* buffer, std::size_t size) {
    std::size_t offset = 0;
    for (Field& fd : f->fields) {
        fd.offset = offset;
        fd.size = memberSize(fd);
        offset += fd.size;
    }
    if (offset != size) return false;
    f->buffer = buffer;
    return true;
}

void freeForm(Form* f) {
    if (!f) return;
    auto& open = openForms();
    open.erase(std::remove(open.begin(), open.end(), f), open.end());
    if (f->window) freeWindow(f->window);
    auto& v = ownedForms();
    v.erase(std::remove_if(v.begin(), v.end(), [f](const std::unique_ptr<Form>& p) { return p.get() == f; }), v.end());
}

int runForm(Form* f) {
    if (!f) return kAborted;
    const Frame* frame = !f->framed ? nullptr : f->singleFrame ? &kSingleFrame : &kDoubleFrame;
    f->window = createWindow(f->row, f->col, f->height, f->width, f->attr, frame);
    if (!f->window) return kAborted;
    if (!f->title.empty()) setTitle(f->window, f->title, f->attr);
    setShadow(f->window, gShadowAttr, gShadowRight, gShadowBottom);
    openForms().push_back(f);
    bool cursorWas = cursorVisible();
    bool shown = false;
    for (Field& fd : f->fields) fd.checked = false;
    // the texts the form opened with: kept open after a refused value, it holds an edit
    // that is not saved while it shows others, and Esc asks before it drops them
    std::vector<std::string> opened;
    for (;;) {
        f->exitCode = 0;
        f->changed = false;
        loadFromBuffer(f);
        if (f->bfm) f->bfm(f);
        if (f->exitCode == kAborted) break;
        std::vector<std::string> now;
        for (const Field& fd : f->fields) now.push_back(fd.value);
        if (!shown) opened = std::move(now);
        else f->changed = now != opened;
        if (!shown) {
            showWindow(f->window);
            shown = true;
        }
        f->exitCode = edit(f);
        if (f->efm) f->efm(f);
        if (f->exitCode != kKeepOpen) break;
    }
    int code = f->exitCode;
    auto& open = openForms();
    open.erase(std::remove(open.begin(), open.end(), f), open.end());
    freeWindow(f->window);
    f->window = nullptr;
    if (cursorWas) showCursor(); else hideCursor();
    refresh();
    return code;
}

void setFormShadow(int attr, int right, int bottom) {
    gShadowAttr = attr;
    gShadowRight = right;
    gShadowBottom = bottom;
}

void setAnswerLetters(char yes, char no) {
    gYes = yes;
    gNo = no;
}

bool askYesNo(std::string_view question) {
    std::string prompt = std::string(question) + " [" + gYes + "/" + gNo + "] ?";
    int width = static_cast<int>(prompt.size()) + 4;
    Window* w = createWindow(kCentred, kCentred, 3, width, kQuestionAttr, &kDoubleFrame);
    if (!w) return false;
    setShadow(w, kShadowAttr);
    writeText(w, 1, 2, prompt);
    showWindow(w);
    bool cursorWas = cursorVisible();
    hideCursor();
    bool yes = waitForLetter(gYes, gNo) == gYes;
    freeWindow(w);
    if (cursorWas) showCursor();
    refresh();
    return yes;
}

}  // namespace merida::forms
