// Running a menu tree: the menu bar on the top row, pull-down boxes below it, nested
// boxes to the right; items open a sub-menu, run a form or call an action.
#include <algorithm>

#include "platform/forms/attributes.h"
#include "platform/forms/forms.h"
#include "platform/forms/keys.h"
#include "platform/forms/status.h"
#include "platform/forms/texts.h"
#include "platform/text/cp437.h"

namespace merida::forms {

namespace {

// What runBox answers besides the close requests of the actions (n > 0 levels to close,
// -1 back to the main menu, kEndAll).
constexpr int kEndAll = -2;
constexpr int kGoLeft = -100, kGoRight = -101, kClosed = -102;

bool (*gCondition)(std::string_view) = nullptr;
std::string_view (*gReason)(std::string_view) = nullptr;

bool enabled(const MenuItem& it) { return it.needs.empty() || (gCondition && gCondition(it.needs)); }

// The status line shows one text (blank for none), unless a note stays there until
// the next key (what a form that just closed said).
void status(std::string_view text) {
    if (!statusNoted()) statusText(text);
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
    int a = highlighted ? kMenuHighlightAttr : on ? kMenuAttr : kDimAttr;
    writeText(w, row, col, t, a);
    if (!on || it.text.empty()) return;
    std::size_t p = hotKeyAt(it.text) + 1;  // after the leading blank
    writeText(w, row, col + static_cast<int>(p), t.substr(p, 1), highlighted ? kHotKeyHighlightAttr : kHotKeyAttr);
}

// Where a bar or a box stands while it waits for a key: the highlighted item, and
// whether the status line tells why an item could not be chosen (instead of the help
// text of the highlighted one).
struct Place {
    Menu* menu;
    int cur = 0;
    bool told = false;
    int count() const { return static_cast<int>(menu->items.size()); }
    MenuItem& item(int i) const { return menu->items[static_cast<std::size_t>(i)]; }
};

// The status line shows the help text of the highlighted item, unless it tells a reason.
void showStatus(Place& p) {
    if (!p.told) status(p.item(p.cur).help);
    p.told = false;
}

// The keys that move the highlight: back and forward (wrapping), Home and End. True
// when the key was one of them.
bool navigate(Place& p, int key, int back, int forward) {
    int n = p.count();
    if (key == back) p.cur = (p.cur + n - 1) % n;
    else if (key == forward) p.cur = (p.cur + 1) % n;
    else if (key == kHome) p.cur = 0;
    else if (key == kEnd) p.cur = n - 1;
    else return false;
    return true;
}

// The item whose hot key was typed (it becomes the highlighted one), or -1.
int hotKeyItem(Place& p, int key) {
    if (key <= 32 || key >= 256) return -1;
    for (int i = 0; i < p.count(); ++i)
        if (hotKey(p.item(i).text) == text::asciiUpper(static_cast<char>(key))) return p.cur = i;
    return -1;
}

// An item was chosen: false (and the reason in the status line) when it cannot be now.
bool mayChoose(Place& p, const MenuItem& it) {
    if (enabled(it)) return true;
    if (gReason) status(gReason(it.needs));
    p.told = true;
    return false;
}

int perform(MenuItem& it, int row, int col);

// The box's answer to a key: the item chosen (-1 none), or done with a result.
struct BoxKey {
    int chosen = -1;
    bool done = false;
    int result = 0;
};

BoxKey boxKey(Place& p, int k, bool topLevel) {
    if (navigate(p, k, kUp, kDown)) return {};
    switch (k) {
    case kEsc: return {-1, true, kClosed};
    case kLeft: return topLevel ? BoxKey{-1, true, kGoLeft} : BoxKey{};
    case kRight:
        if (p.item(p.cur).kind == MenuItem::Kind::Submenu) return {p.cur};
        return topLevel ? BoxKey{-1, true, kGoRight} : BoxKey{};
    case kEnter: return {p.cur};
    default: return {hotKeyItem(p, k)};
    }
}

// A pull-down box; returns kClosed (Esc), kGoLeft/kGoRight (top level only) or a
// close request: n > 0 levels still to close above this one, -1 (back to the main
// menu), kEndAll.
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
    setShadow(w, kShadowAttr);
    showWindow(w);
    hideCursor();
    Place p{m};
    int result = 0;
    for (;;) {
        for (int i = 0; i < p.count(); ++i) writeItem(w, i + 1, 1, p.item(i), width - 2, i == p.cur);
        showStatus(p);
        BoxKey key = boxKey(p, readKey(), topLevel);
        if (key.done) {
            result = key.result;
            break;
        }
        if (key.chosen < 0 || !mayChoose(p, p.item(key.chosen))) continue;
        status({});
        int r = perform(p.item(key.chosen), row + key.chosen + 1, col + width - 2);
        if (r == 0 || r == kClosed) continue;
        result = r > 0 ? r - 1 : r;  // this box is one of the levels to close
        if (result == 0) result = kClosed;
        break;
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

bool askLeave() { return askYesNo(texts().leaveQuestion); }

// The menu bar on the top row; its sub-menus open below their items.
void runBar(Menu* root) {
    Window* bar = createWindow(0, 0, 1, screenCols(), kMenuAttr, nullptr);
    showWindow(bar);
    Place p{root};
    std::vector<int> at(static_cast<std::size_t>(p.count()));  // column of each item
    bool open = false;  // the highlighted item's box is open
    for (;;) {
        for (int i = 0, c = 2; i < p.count(); ++i) {
            at[static_cast<std::size_t>(i)] = c;
            writeItem(bar, 0, c, p.item(i), 0, i == p.cur);
            c += static_cast<int>(shownText(p.item(i).text, true).size()) + 1;
        }
        showStatus(p);
        hideCursor();
        MenuItem& it = p.item(p.cur);
        if (open && it.kind == MenuItem::Kind::Submenu) {  // Left and Right go on to the next box
            int r = enabled(it) && it.menu ? runBox(it.menu, 1, at[static_cast<std::size_t>(p.cur)], true) : kClosed;
            if (r == kEndAll) break;
            open = r == kGoLeft || r == kGoRight;
            if (open) navigate(p, r == kGoLeft ? kLeft : kRight, kLeft, kRight);
            continue;
        }
        open = false;
        int k = readKey();
        if (navigate(p, k, kLeft, kRight)) continue;
        if (k == kEsc) {
            if (askLeave()) break;
            continue;
        }
        int chosen = k == kEnter || k == kDown ? p.cur : hotKeyItem(p, k);
        if (chosen < 0 || !mayChoose(p, p.item(chosen))) continue;
        if (p.item(chosen).kind == MenuItem::Kind::Submenu) {
            open = true;
            continue;
        }
        status({});
        if (perform(p.item(chosen), 1, at[static_cast<std::size_t>(chosen)]) == kEndAll) break;
    }
    freeWindow(bar);
    refresh();
}

}  // namespace

void setMenuCondition(bool (*c)(std::string_view), std::string_view (*why)(std::string_view)) {
    gCondition = c;
    gReason = why;
}

void runMenu(Menu* root) {
    if (!root || root->items.empty()) return;
    if (root->bar) return runBar(root);
    // a main menu that is a box of its own
    while (runBox(root, 2, 2, false) != kEndAll)
        if (askLeave()) return;
}

}  // namespace merida::forms
