// Running a menu tree: the menu bar on the top row, pull-down boxes below it, nested
// boxes to the right; items open a sub-menu, run a form or call an action.
#include <algorithm>

#include "platform/forms/forms.h"
#include "platform/forms/keys.h"
#include "platform/text/cp437.h"

namespace merida::forms {

namespace {

constexpr int kMenuAttr = 26, kHighlightAttr = 27, kDimAttr = 32, kHotAttr = 33, kHotHighlightAttr = 34;
constexpr int kEndAll = -2;
[[maybe_unused]] constexpr int kToMain = -1;  // named for the close protocol below
constexpr int kGoLeft = -100, kGoRight = -101, kClosed = -102;

bool (*condition)(std::string_view) = nullptr;
std::string_view (*reason)(std::string_view) = nullptr;
Window* statusLine = nullptr;

bool enabled(const MenuItem& it) { return it.needs.empty() || (condition && condition(it.needs)); }

// The status line shows one text (blank for none).
void status(std::string_view text) {
    if (!statusLine) return;
    clearWindow(statusLine);
    writeText(statusLine, 0, 1, text);
}

// The item text without its hot-key mark, with a blank before and, if asked, after it.
std::string shownText(const std::string& t, bool blanks = false) {
    std::string s;
    if (blanks) s += ' ';
    for (char c : t)
        if (c != '~') s += c;
    if (blanks) s += ' ';
    return s;
}

// Where the hot key letter stands in the text without its mark.
std::size_t hotKeyAt(const std::string& t) {
    auto p = t.find('~');
    return p != std::string::npos && p + 1 < t.size() ? p : 0;
}

char hotKey(const std::string& t) {
    if (t.empty()) return 0;
    std::size_t p = hotKeyAt(t);
    return text::asciiUpper(t[p + (t[p] == '~' ? 1 : 0)]);
}

// An item at row/col of its window: its text with a blank on each side, padded to
// width (0: as it is), the hot key letter in its own attribute unless dimmed.
void writeItem(Window* w, int row, int col, const MenuItem& it, int width, bool highlighted) {
    std::string t = shownText(it.text, true);
    if (width > 0) t.resize(static_cast<std::size_t>(width), ' ');
    bool on = enabled(it);
    int a = highlighted ? kHighlightAttr : on ? kMenuAttr : kDimAttr;
    writeText(w, row, col, t, a);
    if (!on || it.text.empty()) return;
    std::size_t p = hotKeyAt(it.text) + 1;  // after the leading blank
    writeText(w, row, col + static_cast<int>(p), t.substr(p, 1), highlighted ? kHotHighlightAttr : kHotAttr);
}

// An item was chosen: false (and the reason in the status line) when it cannot be now.
bool mayChoose(const MenuItem& it) {
    if (enabled(it)) return true;
    if (reason) status(reason(it.needs));
    return false;
}

int perform(MenuItem& it, int row, int col);

// A pull-down box; returns kClosed (Esc), kGoLeft/kGoRight (top level only) or a
// close request: n > 0 levels still to close above this one, kToMain, kEndAll.
int runBox(Menu* m, int row, int col, bool topLevel) {
    if (m->items.empty()) return kClosed;  // nothing to show or choose (the loader refuses these)
    int width = 10;
    for (auto& it : m->items) width = std::max(width, static_cast<int>(shownText(it.text).size()) + 4);
    int height = static_cast<int>(m->items.size()) + 2;
    col = std::min(col, screenCols() - width - 2);
    row = std::min(row, std::max(1, screenRows() - height - 2));
    Window* w = createWindow(row, std::max(0, col), height, width, kMenuAttr, &kSingleFrame);
    if (!w) return kClosed;
    if (!m->title.empty()) setTitle(w, m->title, kMenuAttr);
    setShadow(w, 23);
    showWindow(w);
    hideCursor();
    int cur = 0;
    int n = static_cast<int>(m->items.size());
    int result = 0;
    bool done = false;
    bool told = false;  // the status line says why an item could not be chosen
    while (!done) {
        for (int i = 0; i < n; ++i) writeItem(w, i + 1, 1, m->items[static_cast<std::size_t>(i)], width - 2, i == cur);
        if (!told) status(m->items[static_cast<std::size_t>(cur)].help);
        told = false;
        int k = readKey();
        int chosen = -1;
        switch (k) {
        case kUp: cur = (cur + n - 1) % n; break;
        case kDown: cur = (cur + 1) % n; break;
        case kHome: cur = 0; break;
        case kEnd: cur = n - 1; break;
        case kEsc: result = kClosed; done = true; break;
        case kLeft: if (topLevel) { result = kGoLeft; done = true; } break;
        case kRight:
            if (m->items[static_cast<std::size_t>(cur)].kind == MenuItem::Kind::Submenu) chosen = cur;
            else if (topLevel) { result = kGoRight; done = true; }
            break;
        case kEnter: chosen = cur; break;
        default:
            if (k > 32 && k < 256)
                for (int i = 0; i < n; ++i)
                    if (hotKey(m->items[static_cast<std::size_t>(i)].text) == text::asciiUpper(static_cast<char>(k))) {
                        cur = i;
                        chosen = i;
                        break;
                    }
            break;
        }
        if (chosen < 0 || done) continue;
        MenuItem& it = m->items[static_cast<std::size_t>(chosen)];
        if (!mayChoose(it)) {
            told = true;
            continue;
        }
        status({});
        int r = perform(it, row + chosen + 1, col + width - 2);
        if (r == 0 || r == kClosed) continue;
        result = r > 0 ? r - 1 : r;  // this box is one of the levels to close
        done = true;
        if (result == 0) result = kClosed;
    }
    freeWindow(w);
    status({});
    refresh();
    return result;
}

int perform(MenuItem& it, int row, int col) {
    switch (it.kind) {
    case MenuItem::Kind::Submenu:
        return it.menu ? runBox(it.menu, row, col, false) : 0;
    case MenuItem::Kind::FormItem:
        if (it.form) runForm(it.form);
        return 0;
    case MenuItem::Kind::Action:
        return it.action ? it.action(nullptr) : 0;
    }
    return 0;
}

}  // namespace

void setMenuCondition(bool (*c)(std::string_view), std::string_view (*why)(std::string_view)) {
    condition = c;
    reason = why;
}

void setMenuStatusLine(Window* line) { statusLine = line; }

void runMenu(Menu* root) {
    if (!root || root->items.empty()) return;
    if (!root->bar) {  // a main menu that is a box of its own
        while (runBox(root, 2, 2, false) != kEndAll)
            if (askYesNo("Wollen Sie die Eingabe verlassen [j/n] ?")) return;
        return;
    }
    Window* bar = createWindow(0, 0, 1, screenCols(), kMenuAttr, nullptr);
    showWindow(bar);
    int n = static_cast<int>(root->items.size());
    std::vector<int> at(static_cast<std::size_t>(n));
    int cur = 0;
    bool open = false;
    bool told = false;
    for (;;) {
        int c = 2;
        for (int i = 0; i < n; ++i) {
            const MenuItem& item = root->items[static_cast<std::size_t>(i)];
            at[static_cast<std::size_t>(i)] = c;
            writeItem(bar, 0, c, item, 0, i == cur);
            c += static_cast<int>(shownText(item.text, true).size()) + 1;
        }
        if (!told) status(root->items[static_cast<std::size_t>(cur)].help);
        told = false;
        hideCursor();
        int r = 0;
        MenuItem& it = root->items[static_cast<std::size_t>(cur)];
        if (open && it.kind == MenuItem::Kind::Submenu) {
            r = enabled(it) && it.menu ? runBox(it.menu, 1, at[static_cast<std::size_t>(cur)], true) : kClosed;
            if (r == kGoLeft) { cur = (cur + n - 1) % n; continue; }
            if (r == kGoRight) { cur = (cur + 1) % n; continue; }
            open = false;
            if (r == kEndAll) break;
            continue;
        }
        open = false;
        int k = readKey();
        int chosen = -1;
        switch (k) {
        case kLeft: cur = (cur + n - 1) % n; break;
        case kRight: cur = (cur + 1) % n; break;
        case kHome: cur = 0; break;
        case kEnd: cur = n - 1; break;
        case kEnter: case kDown: chosen = cur; break;
        case kEsc:
            if (askYesNo("Wollen Sie die Eingabe verlassen [j/n] ?")) r = kEndAll;
            break;
        default:
            if (k > 32 && k < 256)
                for (int i = 0; i < n; ++i)
                    if (hotKey(root->items[static_cast<std::size_t>(i)].text) == text::asciiUpper(static_cast<char>(k))) {
                        cur = chosen = i;
                        break;
                    }
            break;
        }
        if (r == kEndAll) break;
        if (chosen < 0) continue;
        MenuItem& sel = root->items[static_cast<std::size_t>(chosen)];
        if (!mayChoose(sel)) {
            told = true;
            continue;
        }
        if (sel.kind == MenuItem::Kind::Submenu) { open = true; continue; }
        status({});
        if (perform(sel, 1, at[static_cast<std::size_t>(chosen)]) == kEndAll) break;
    }
    freeWindow(bar);
    refresh();
}

}  // namespace merida::forms
