// What the two readers of druckbild share: the input a buffer at a time (Source), the
// page being built row by row (Canvas), and the reader's state across pages (State).
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/druckbild/page.h"

namespace merida::druckbild {

constexpr long kLargest = 16000;  // more dots across or down than any sheet has at its resolution
constexpr long kMaxArea = 72'000'000;  // more dots than an A3 sheet at 600 dpi: a page no printer has

// The bytes of the input; only what has not been read yet and one buffer are kept.
class Source {
public:
    explicit Source(std::istream& in) : stream_(&in) {}
    explicit Source(std::string_view b) : view_(b) {}
    // The byte k ahead of the reading position, -1 past the end of the input.
    int peek(std::size_t k = 0) {
        if (pos_ + k >= view_.size() && !fill(k + 1)) return -1;
        return static_cast<std::uint8_t>(view_[pos_ + k]);
    }
    int take() {
        int c = peek();
        if (c >= 0) ++pos_;
        return c;
    }
    // The next n bytes, fewer at the end of the input; valid until the next call.
    std::string_view take(std::size_t n) {
        if (pos_ + n > view_.size()) fill(n);
        std::string_view v = view_.substr(pos_, n);
        pos_ += v.size();
        return v;
    }
    bool atEnd() { return peek() < 0; }
    bool follows(std::string_view b) {
        for (std::size_t k = 0; k < b.size(); ++k)
            if (peek(k) != static_cast<std::uint8_t>(b[k])) return false;
        return true;
    }
    std::uint64_t position() const { return base_ + pos_; }

private:
    bool fill(std::size_t n);
    std::istream* stream_ = nullptr;
    std::string buffer_;
    std::string_view view_;
    std::size_t pos_ = 0;
    std::uint64_t base_ = 0;
};

// The page being built: rows of dots from the first row anything was printed on, each
// from the printer's origin across, on a grid of dpiX x dpiY. A printed dot marks the
// area as covered even when it is white, so a white row the printer was sent counts.
class Canvas {
public:
    void start(int dpiX, int dpiY);
    int dpiX() const { return dpiX_; }
    int dpiY() const { return dpiY_; }
    // Puts `n` dots of packed bits (bit 7 first) at dot x, y of the grid; dots off the
    // sheet's possible area are cut off (noted in `clipped`).
    void bits(long x, long y, const std::uint8_t* b, long n);
    void dot(long x, long y, bool black);
    // Marks row y as covered (a white row the printer was sent).
    void touch(long y) { row(y); }
    // Refines the grid by whole factors, every dot keeping its place on the sheet.
    void refine(int kx, int ky);
    bool empty() const { return rows_.empty(); }
    bool clipped = false;
    // The page would have more than kMaxArea dots (then nothing more is put on it).
    bool tooLarge() const {
        return tooLarge_ || (covered_ && (maxX_ - minX_) * static_cast<long>(rows_.size()) > kMaxArea);
    }
    // The covered area into the page: its dots, size and place.
    void finish(Page& s) const;
    // The rows' room, emptied, to be taken by the next page's canvas (`reuse`): a page
    // after page gets no new room to fault in.
    using Rows = std::vector<std::vector<std::uint8_t>>;
    Rows release();
    void reuse(Rows&& rows) { spare_ = std::move(rows); }

private:
    std::vector<std::uint8_t>* row(long y);
    int dpiX_ = 0, dpiY_ = 0;
    long top_ = 0, minX_ = 0, maxX_ = 0;
    bool covered_ = false;  // some dot across was covered
    long held_ = 0;         // dots held in all rows
    bool tooLarge_ = false;
    std::deque<std::vector<std::uint8_t>> rows_;
    Rows spare_;  // empty rows with room, taken before new ones
};

// A page the readers fill in; `error` empty while all is well.
struct Draft {
    Canvas canvas;
    Kind kind = Kind::Pcl;
    std::string error;
    bool cutOff = false;        // cut off by the end of the input
    bool started = false;       // something was sent that belongs to a page
    std::string insteadOfDots;  // what the page held that is not drawn, for a page without dots
    long textChars = 0;
    std::uint64_t textFrom = 0;
    double originX = 0, originY = 0, sheetWidth = 210 / 25.4, sheetHeight = 297 / 25.4;  // A4
    void errorAt(std::uint64_t byte, const std::string& what) {
        if (error.empty()) error = "Byte " + std::to_string(byte) + ": " + what;
    }
    // An escape sequence the language does not have, at byte `at`: a page without dots
    // is named by the first of them.
    void unknown(std::uint64_t at, const std::string& command) {
        if (insteadOfDots.empty())
            insteadOfDots = "Byte " + std::to_string(at) + ": " + command +
                           " ist kein Befehl dieser Druckersprache (eine andere Sprache?)";
    }
    // A character of text at byte `at`: counted, not drawn.
    void text(std::uint64_t at) {
        started = true;
        if (textChars++ == 0) textFrom = at;
    }
    // The input ends at byte `at`, inside the page: what arrived is kept.
    void endsEarly(std::uint64_t at) {
        errorAt(at, "die Ausgabe endet vor dem Ende der Seite (FF erwartet)");
        cutOff = true;
    }
};

// A byte as it appears in a message: "ESC", "FF", "'A'", "9Bh".
std::string byteName(int c);

// What a PCL printer keeps from page to page until it is reset (ESC E).
struct PclState {
    int dpi = 75;                // ESC *t#R
    int mode = 0;                // ESC *b#M
    double unit = 300;           // ESC &u#D: PCL units per inch
    int paperSize = 26;          // ESC &l#A: A4
    bool landscape = false;      // ESC &l1O
    double offsetLeft = 0, offsetTop = 0;  // ESC &l#U, ESC &l#Z, decipoints
    double x = 0, y = 0;         // the cursor from the logical page's origin, 1/7200 inch
    double vmi = 1200, hmi = 720;  // line and character spacing, 1/7200 inch
    bool raster = false;         // between the start and end of raster graphics
    double rasterX = 0;          // the raster's left edge, 1/7200 inch
    long rasterWidth = 0, rasterHeight = 0, rasterRows = 0;  // ESC *r#S, ESC *r#T, rows so far
    // A row in colour comes as planes, each but the last sent with ESC *b#V, the last
    // with ESC *b#W; each plane has its own seed row (its last row, for delta-row
    // compression). More planes than kPlanes share the last seed.
    static constexpr int kPlanes = 8;
    int plane = 0;                                // the plane the next row data belongs to
    std::vector<std::uint8_t> seed[kPlanes];
    std::vector<std::uint8_t> ink;                // the row's planes so far, combined
    bool lightPlanes = false;                     // ESC *r3U: planes of light, not of ink
    std::string unreadableRows;  // why the raster configured (ESC *g#W, ESC *v#W) cannot be read; empty: it can
};

// What a dot-matrix printer keeps from page to page until it is reset (ESC @).
struct EscpState {
    int pins = 0;                 // 9 or 24 once a command has told; 0 before (read as 9)
    char spacingKind = '2';       // the line-spacing command in effect: '0', '1', '2', '3', 'A', '+'
    int spacingN = 0;             // its parameter
    long x = 0, y = 0;            // print position from the left margin and the top of form, 1/10800 inch
    long dx24 = 0, dy24 = 0;      // while pins is 0: how much farther the moves since the last absolute
                                  // position would have gone on a 24-pin printer, 1/10800 inch
    long left = 0;                // ESC l: the left margin, 1/10800 inch
    long charWidth = 1080;        // the width of a character (10 per inch), 1/10800 inch
    long unit = 0;                // ESC ( U: the unit of ESC/P 2 positions, 1/10800 inch; 0 before
    long tabs[32] = {};           // ESC D: horizontal tab stops, 1/10800 inch; 0 ends
    bool ownTabs = false;
    bool graphics = false;        // ESC ( G: ESC/P 2 raster graphics mode
    int colour = 0;               // ESC r
    double pageLength = 0;        // ESC C, ESC ( C: inches; 0 before
    long topMargin = 0;           // ESC ( c: top margin, 1/10800 inch
};

// One page of the language the reader is in; the reader's position is the page's start.
// False when the input ends before anything of a page.
bool pclPage(Reader::State& z, Draft& e);
bool escpPage(Reader::State& z, Draft& e);

enum class Language { Unknown, Pcl, Escp };

// The name of the other language (German, "ein PostScript-Programm (%!)") whose first
// bytes stand at the reading position, or nothing when they may be PCL or ESC/P.
const char* otherLanguage(Source& q);

struct Reader::State {
    explicit State(std::istream& in) : q(in) {}
    explicit State(std::string_view b) : q(b) {}
    Source q;
    Language language = Language::Unknown;
    std::vector<std::string> notes;
    std::set<std::string> said;
    PclState pcl;
    EscpState escp;
    int drawingDpi = 300;          // plotter drawings and PostScript pages are drawn at
    std::deque<Page> drawingPages;  // pages of a PostScript program still to come
    Canvas::Rows spareRows;         // the last page's rows, emptied, for the next page
    // Says `text` once per input.
    void note(const std::string& text) { note(text, text); }
    // Says `text` the first time a thing (a command's name) comes up in the input; the
    // text may name where, a later one of the same thing is not said again.
    void note(const std::string& what, const std::string& text) {
        if (said.insert(what).second) notes.push_back(text);
    }
};

}  // namespace merida::druckbild
