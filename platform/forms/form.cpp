// Running forms: fields, editing keys, F2 pick lists, F1 help, F10 and Esc with the
// runtime's questions, and the begin, end and end-of-field handlers.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/forms/forms.h"
#include "platform/forms/keys.h"
#include "platform/forms/picklist.h"
#include "platform/text/cp437.h"

namespace merida::forms {

namespace {

constexpr int kFieldAttr = 29, kActiveAttr = 30, kHelpAttr = 31;

std::vector<std::unique_ptr<Form>>& ownedForms() {
    static std::vector<std::unique_ptr<Form>> v;
    return v;
}
std::vector<Form*>& openForms() {
    static std::vector<Form*> v;
    return v;
}

char yesChar = 'j', noChar = 'n';
int shadowAttr = 23, shadowRight = 2, shadowBottom = 1;

bool editable(const Field& fd) { return fd.kind != FieldKind::Display; }

std::size_t memberSize(const Field& fd) {
    return fd.kind == FieldKind::YesNo ? 1u : static_cast<std::size_t>(fd.length) + 1u;
}

void loadFromBuffer(Form* f) {
    if (!f->buffer) return;
    auto* b = static_cast<const unsigned char*>(f->buffer);
    for (Field& fd : f->fields) {
        if (fd.kind == FieldKind::YesNo) {
            fd.value = std::string(1, b[fd.offset] ? yesChar : noChar);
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
};

// The keys of a form with fields to edit, with the control-key stand-ins of F10, F1
// and F2, for its bottom frame line: the longest spelling that fits; F2 only on forms
// with a pick list.
std::string keyLine(const Form& f) {
    bool lists = std::any_of(f.fields.begin(), f.fields.end(), [](const Field& fd) { return !fd.pick.empty(); });
    static const char* const kLong[2] = {" F10/^S Speichern  Esc Abbruch  F1/^A Hilfe ",
                                         " F10/^S Speichern  Esc Abbruch  F1/^A Hilfe  F2/^L Liste "};
    static const char* const kShort[2] = {" F10/^S  Esc  F1/^A Hilfe ", " F10/^S  Esc  F1/^A Hilfe  F2/^L Liste "};
    static const char* const kShortest[2] = {" F10/^S Esc F1/^A ", " F10/^S Esc F1/^A F2/^L "};
    for (const char* const* spelling : {kLong, kShort, kShortest}) {
        std::string keys = spelling[lists ? 1 : 0];
        if (static_cast<int>(keys.size()) <= f.width - 2) return keys;
    }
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
        writeText(w, fd.row, fd.col, shown, fd.kind == FieldKind::Display ? f->attr : active ? kActiveAttr : kFieldAttr);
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
    std::string text = fd.help.empty() ? std::string("Keine Hilfe vorhanden.") : fd.help;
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
    setTitle(w, " Hilfe ", kHelpAttr);
    setShadow(w, 23);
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
    p.attr = 25;
    p.highlight = 24;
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

// Edits the form until F10 or Esc; runs the end-of-field handler whenever a field is
// left. Returns kAccepted or kAborted.
int edit(Form* f) {
    Editor ed;
    auto firstEditable = [&](int from, int step) {
        int n = static_cast<int>(f->fields.size());
        for (int k = 0; k < n; ++k) {
            int i = ((from + step * k) % n + n) % n;
            if (editable(f->fields[static_cast<std::size_t>(i)])) return i;
        }
        return -1;
    };
    f->current = f->fields.empty() ? -1 : firstEditable(0, 1);
    auto enter = [&](int i) {
        f->current = i;
        ed = Editor{0, 0, ed.insert};
    };
    auto leave = [&]() {  // true when a handler ended the form
        if (f->current < 0) return false;
        Field& fd = f->fields[static_cast<std::size_t>(f->current)];
        if (fd.efl) fd.efl(f);
        return f->exitCode == kAborted;
    };
    if (f->current >= 0) enter(f->current);
    for (;;) {
        if (f->current >= 0) {
            Field& fd = f->fields[static_cast<std::size_t>(f->current)];
            ed.pos = std::clamp(ed.pos, 0, static_cast<int>(fd.value.size()));
            int shown = std::min(ed.pos, fd.length - 1);  // a full field keeps its last column
            if (shown < ed.scroll) ed.scroll = shown;
            if (shown >= ed.scroll + fd.width) ed.scroll = shown - fd.width + 1;
        } else {
            hideCursor();
        }
        paint(f, ed);
        int k = readKey();
        if (k == kAltF10) k = kF10;
        if (k == kAltF1) k = kF1;
        if (k == kAltF2) k = kF2;
        if (k == kEsc) {
            if (f->changed && !askYesNo("Wollen Sie die Eingabe abbrechen [j/n] ?")) continue;
            f->exitCode = kAborted;
            leave();
            return kAborted;
        }
        if (k == kF10) {
            if (leave()) return kAborted;
            return kAccepted;
        }
        if (f->current < 0) continue;
        Field& fd = f->fields[static_cast<std::size_t>(f->current)];
        int step = 0;
        switch (k) {
        case kTab: case kEnter: case kDown: step = 1; break;
        case kShiftTab: case kUp: step = -1; break;
        case kF1: showHelp(fd); break;
        case kF2: pickInto(f, fd); ed.pos = static_cast<int>(fd.value.size()); break;
        case kLeft: if (ed.pos > 0) --ed.pos; break;
        case kRight: if (ed.pos < static_cast<int>(fd.value.size())) ++ed.pos; break;
        case kHome: ed.pos = 0; break;
        case kEnd: ed.pos = static_cast<int>(fd.value.size()); break;
        case kInsert: ed.insert = !ed.insert; break;
        case kBackspace:
            if (ed.pos > 0 && fd.kind != FieldKind::YesNo) {
                fd.value.erase(static_cast<std::size_t>(--ed.pos), 1);
                f->changed = true;
            }
            break;
        case kDelete:
            if (ed.pos < static_cast<int>(fd.value.size()) && fd.kind != FieldKind::YesNo) {
                fd.value.erase(static_cast<std::size_t>(ed.pos), 1);
                f->changed = true;
            }
            break;
        default:
            if (k < 32 || k > 255) break;
            if (fd.kind == FieldKind::YesNo) {
                char c = text::asciiUpper(static_cast<char>(k));
                if (c == text::asciiUpper(yesChar)) fd.value = std::string(1, yesChar);
                else if (c == text::asciiUpper(noChar)) fd.value = std::string(1, noChar);
                else if (k == ' ') fd.value = std::string(1, fd.value == std::string(1, yesChar) ? noChar : yesChar);
                else break;
                f->changed = true;
                break;
            }
            if (fd.kind == FieldKind::Number && !(k == ' ' || k == '+' || k == '-' || (k >= '0' && k <= '9'))) break;
            if (ed.insert || ed.pos >= static_cast<int>(fd.value.size())) {
                if (static_cast<int>(fd.value.size()) >= fd.length) break;
                fd.value.insert(static_cast<std::size_t>(ed.pos), 1, static_cast<char>(k));
            } else {
                fd.value[static_cast<std::size_t>(ed.pos)] = static_cast<char>(k);
            }
            ++ed.pos;
            f->changed = true;
            break;
        }
        if (step != 0) {
            if (leave()) return kAborted;
            int next = firstEditable(f->current + step, step);
            if (next >= 0) enter(next);
        }
    }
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
            if (c == text::asciiUpper(yesChar)) buf[fd.offset] = 1;
            else if (c == text::asciiUpper(noChar)) buf[fd.offset] = 0;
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
    f->bufferSize = size;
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
    setShadow(f->window, shadowAttr, shadowRight, shadowBottom);
    openForms().push_back(f);
    bool cursorWas = cursorVisible();
    bool shown = false;
    for (;;) {
        f->exitCode = 0;
        f->changed = false;
        loadFromBuffer(f);
        if (f->bfm) f->bfm(f);
        if (f->exitCode == kAborted) break;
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
    shadowAttr = attr;
    shadowRight = right;
    shadowBottom = bottom;
}

void setAnswerLetters(char yes, char no) {
    yesChar = yes;
    noChar = no;
}
char yesLetter() { return yesChar; }
char noLetter() { return noChar; }

bool askYesNo(std::string_view question) {
    int width = static_cast<int>(question.size()) + 4;
    Window* w = createWindow(kCentred, kCentred, 3, width, 24, &kDoubleFrame);
    if (!w) return false;
    setShadow(w, 23);
    writeText(w, 1, 2, question);
    showWindow(w);
    bool cursorWas = cursorVisible();
    hideCursor();
    int answer = -1;
    while (answer < 0) {
        int k = readKey();
        if (k < 0 || k > 255) continue;
        char c = text::asciiUpper(static_cast<char>(k));
        if (c == text::asciiUpper(yesChar)) answer = 1;
        else if (c == text::asciiUpper(noChar)) answer = 0;
    }
    freeWindow(w);
    if (cursorWas) showCursor();
    refresh();
    return answer == 1;
}

}  // namespace merida::forms
