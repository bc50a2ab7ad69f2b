// The ncurses backend.
#include "platform/forms/terminal.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>

#include "platform/forms/backend.h"
#include "platform/forms/keys.h"
#include "platform/forms/screen.h"
#include "platform/forms/texts.h"
#include "platform/text/cp437.h"

namespace merida::forms {

namespace {

volatile std::sig_atomic_t gActive = 0;
SCREEN* gTerm = nullptr;

void restoreTerminal() {
    if (!gActive) return;
    gActive = 0;
    endwin();
}

void (*volatile gCleanup)() = nullptr;

void onSignal(int sig) {
    if (auto cleanup = gCleanup) cleanup();
    restoreTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installSignals() {
    static bool done = false;
    if (done) return;
    done = true;
    std::atexit(restoreTerminal);
    // every signal whose default ends the process, but SIGXFSZ, which setup ignores
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU,
                    SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGTRAP, SIGSYS}) {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

// Words to lines of at most width characters (a longer word is cut into pieces).
std::vector<std::string> wrapWords(const std::string& text, int width) {
    std::vector<std::string> lines;
    auto w = static_cast<std::size_t>(std::max(1, width));
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t e = text.find(' ', i);
        if (e == std::string::npos) e = text.size();
        std::string word = text.substr(i, e - i);
        i = e + 1;
        while (word.size() > w) {
            if (!line.empty()) lines.push_back(std::exchange(line, {}));
            lines.push_back(word.substr(0, w));
            word.erase(0, w);
        }
        if (!line.empty() && line.size() + 1 + word.size() > w) lines.push_back(std::exchange(line, {}));
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The too-small message with the size of the screen ("80 x 25") filled in.
std::string tooSmallText(int cols, int rows) {
    std::string size = std::to_string(cols) + " x " + std::to_string(rows);
    std::string message = texts().tooSmall;
    if (auto at = message.find("{}"); at != std::string::npos) message.replace(at, 2, size);
    return message;
}

// PC colour number (0-7) to the curses colour.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class Terminal : public Backend {
public:
    bool colour = false;
    bool bright16 = false;
    bool tooSmall = false;       // the terminal cannot show the screen: keys are not taken
    std::map<int, short> pairs;  // curses foreground * 8 + background -> colour pair
    ScreenImage last{};
    std::vector<Cell> copy;

    bool start() {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
        // the cells go out as UTF-8 even when the locale says otherwise (LANG=C)
        std::setlocale(LC_ALL, "");
        if (std::string(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
        gTerm = newterm(nullptr, stdout, stdin);
        if (!gTerm) return false;
        set_term(gTerm);
        // a terminal that cannot place the cursor (TERM=dumb) cannot show a screen
        const char* cup = tigetstr(const_cast<char*>("cup"));
        if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
            endwin();
            delscreen(gTerm);
            gTerm = nullptr;
            return false;
        }
        installSignals();
        gActive = 1;
        raw();  // Ctrl-S and Ctrl-C arrive as keys; Ctrl-C is turned into SIGINT below
        noecho();
        keypad(stdscr, TRUE);
        set_escdelay(25);
        const char* noColour = std::getenv("NO_COLOR");
        colour = has_colors() && !(noColour && *noColour);
        if (colour) {
            start_color();
            bright16 = COLORS >= 16;
        }
        useMonochrome(!colour);
        return true;
    }

    attr_t cursesAttr(int logical, short& pair) {
        int phys = physicalAttribute(logical);
        int fg = phys & 0x0F, bg = (phys >> 4) & 0x07;
        pair = 0;
        if (!colour) {
            attr_t a = A_NORMAL;
            if (bg == 7 && (fg & 7) == 0) a |= A_REVERSE;
            if (fg & 8) a |= A_BOLD;
            if ((fg & 7) == 1 && bg == 0) a |= A_UNDERLINE;
            return a;
        }
        attr_t a = A_NORMAL;
        short f = kPcToCurses[fg & 7];
        if (fg & 8) {
            if (bright16) f = static_cast<short>(f + 8);
            else a |= A_BOLD;
        }
        // pairs are handed out as the combinations turn up: an 8-colour terminal has
        // only 64 of them, pair 0 being the terminal's own colours
        int key = f * 8 + bg;
        if (auto it = pairs.find(key); it != pairs.end()) {
            pair = it->second;
        } else if (static_cast<int>(pairs.size()) + 1 < COLOR_PAIRS) {
            pair = static_cast<short>(pairs.size() + 1);
            init_pair(pair, f, kPcToCurses[bg]);
            pairs[key] = pair;
        }
        return a;
    }

    void draw() {
        if (copy.empty()) return;
        erase();
        // the sizes compared, not the margins: one row short gives a margin of -1 / 2 = 0
        tooSmall = LINES < last.rows || COLS < last.cols;
        int top = (LINES - last.rows) / 2, left = (COLS - last.cols) / 2;
        if (tooSmall) {
            std::string size = std::to_string(last.cols) + " x " + std::to_string(last.rows);
            std::vector<std::string> lines = wrapWords(tooSmallText(last.cols, last.rows), COLS);
            std::vector<std::string> keys = wrapWords(texts().tooSmallKeys, COLS);
            if (lines.size() + 1 + keys.size() <= static_cast<std::size_t>(LINES)) {  // how to end, below a blank line
                lines.push_back({});
                lines.insert(lines.end(), keys.begin(), keys.end());
            }
            if (static_cast<int>(lines.size()) > LINES) lines = wrapWords(size, COLS);  // the size above all
            int row = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
            for (const std::string& l : lines)
                mvaddnstr(row++, std::max(0, (COLS - static_cast<int>(l.size())) / 2), l.c_str(), COLS);
            curs_set(0);
            wnoutrefresh(stdscr);
            doupdate();
            return;
        }
        for (int r = 0; r < last.rows; ++r)
            for (int c = 0; c < last.cols; ++c) {
                const Cell& cell = copy[static_cast<std::size_t>(r * last.cols + c)];
                short pair = 0;
                attr_t a = cursesAttr(cell.attr, pair);
                unsigned char ch = cell.ch;
                wchar_t wc[2] = {static_cast<wchar_t>(ch < 32 ? (ch == 0 ? U' ' : text::detail::kLowGlyphs[ch])
                                                              : text::kCp437ToUnicode[ch]), 0};
                cchar_t cc;
                setcchar(&cc, wc, a, pair, nullptr);
                mvadd_wch(top + r, left + c, &cc);
            }
        if (last.cursorOn) {
            curs_set(1);
            move(top + last.cursorRow, left + last.cursorCol);
        } else {
            curs_set(0);
        }
        wnoutrefresh(stdscr);
        doupdate();
    }

    void present(const ScreenImage& image) override {
        last = image;
        copy.assign(image.cells, image.cells + image.rows * image.cols);
        last.cells = copy.data();
        draw();
    }

    int readKey() override {
        for (;;) {
            wint_t ch = 0;
            errno = 0;
            int kind = wget_wch(stdscr, &ch);
            if (kind == ERR) {
                // the terminal is gone (its far end closed without a hangup signal):
                // end as a hangup would instead of asking it again and again
                if (errno != EINTR) std::raise(SIGHUP);
                continue;
            }
            if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
                draw();
                continue;
            }
            if (ch == 3 && kind != KEY_CODE_YES) {  // Ctrl-C in raw mode: end as the signal would
                std::raise(SIGINT);
                continue;
            }
            if (tooSmall) {  // keys typed blind are dropped until the screen shows; Esc ends
                if (ch == 27 && kind != KEY_CODE_YES) endTooSmall();
                continue;
            }
            if (kind == KEY_CODE_YES) {
                switch (ch) {
                case KEY_UP: return kUp;
                case KEY_DOWN: return kDown;
                case KEY_LEFT: return kLeft;
                case KEY_RIGHT: return kRight;
                case KEY_HOME: return kHome;
                case KEY_END: return kEnd;
                case KEY_PPAGE: return kPgUp;
                case KEY_NPAGE: return kPgDn;
                case KEY_IC: return kInsert;
                case KEY_DC: return kDelete;
                case KEY_BTAB: return kShiftTab;
                case KEY_BACKSPACE: return kBackspace;
                case KEY_ENTER: return kEnter;
                default:
                    if (ch >= static_cast<wint_t>(KEY_F(1)) && ch <= static_cast<wint_t>(KEY_F(10)))
                        return kF1 + static_cast<int>(ch - KEY_F(1));
                    continue;
                }
            }
            if (ch == '\r' || ch == '\n') return kEnter;
            if (ch == 127 || ch == 8) return kBackspace;
            if (ch == 27) return kEsc;
            if (ch == '\t') return kTab;
            if (ch < 32) {
                if (ch == kAltF10 || ch == kAltF1 || ch == kAltF2 || ch == kCtrlY) return static_cast<int>(ch);
                continue;
            }
            int b = text::unicodeToCp437(static_cast<char32_t>(ch));
            if (b >= 32) return b;
        }
    }

    // Esc while the terminal is too small: the terminal given back, the reason on
    // stderr, exit code 1 (the program could not do its work).
    [[noreturn]] void endTooSmall() {
        release();
        std::fprintf(stderr, "%s\n", tooSmallText(last.cols, last.rows).c_str());
        std::exit(1);
    }

    void release() override {
        restoreTerminal();
        if (gTerm) {
            delscreen(gTerm);
            gTerm = nullptr;
        }
    }
};

Terminal* gTerminal = nullptr;

Backend* makeTerminal() {
    static Terminal t;
    if (!t.start()) {
        std::fprintf(stderr, "%s\n", texts().noTerminal.c_str());
        std::exit(1);
    }
    gTerminal = &t;
    return &t;
}

}  // namespace

void useTerminal() { setBackendFactory(makeTerminal); }

void atFatalSignal(void (*cleanup)()) { gCleanup = cleanup; }

void endScreen() {
    if (gTerminal && backend() == gTerminal) {
        gTerminal->release();
        setBackend(nullptr);
    }
}

}  // namespace merida::forms
