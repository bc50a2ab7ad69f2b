// The ESC/P and ESC/P 2 reader: one page of a 9- or 24-pin dot-matrix printer (bit
// images of 8, 9 and 24 pins) or of ESC/P 2 raster graphics. Every command is "ESC" and
// a letter with a fixed number of parameter bytes, or a count of data bytes the
// parameters say; what each does is one row of the table below. Positions are kept in
// 1/10800 inch, which every unit of both families divides.
#include <algorithm>
#include <numeric>

#include "tools/druckbild/reader.h"

namespace merida::druckbild {
namespace {

constexpr long kInch = 10800;
constexpr int kFinest = 720;  // the finest grid a page is read on, dots per inch

struct EscpRun {
    Reader::State& z;
    Draft& e;
    EscpState& p;
    Source& q;
    std::uint64_t commandAt = 0;
    bool pageDone = false;
};

int pins(const EscpRun& l) { return l.p.pins ? l.p.pins : 9; }
// A command only 24-pin printers know: the printer is one, and the moves before it
// were in its units.
void twentyFour(EscpRun& l) {
    if (l.p.pins != 0) return;
    l.p.pins = 24;
    l.p.x += l.p.dx24;
    l.p.y += l.p.dy24;
}
// A move whose size depends on the printer: `nine` on a 9-pin one, `n24` on a 24-pin
// one, both kept while the printer is not known yet.
void moveDown(EscpRun& l, long nine, long n24) {
    if (l.p.pins == 0) l.p.dy24 += n24 - nine;
    l.p.y += l.p.pins == 24 ? n24 : nine;
}
void moveAcross(EscpRun& l, long nine, long n24) {
    if (l.p.pins == 0) l.p.dx24 += n24 - nine;
    l.p.x += l.p.pins == 24 ? n24 : nine;
}
// Positions the same on every printer.
void setX(EscpRun& l, long x) {
    l.p.x = x;
    l.p.dx24 = 0;
}
void setY(EscpRun& l, long y) {
    l.p.y = y;
    l.p.dy24 = 0;
}
long word(const std::uint8_t* a) { return a[0] | a[1] << 8; }
long signedWord(const std::uint8_t* a) { return static_cast<std::int16_t>(word(a)); }
// The unit of ESC/P 2 positions: ESC ( U, else 1/360 inch.
long unit(const EscpRun& l) { return l.p.unit ? l.p.unit : kInch / 360; }

long lineSpacing(const EscpRun& l, bool n24) {
    switch (l.p.spacingKind) {
    case '0': return kInch / 8;                              // ESC 0: 1/8 inch
    case '1': return 7 * kInch / 72;                         // ESC 1: 7/72 inch
    case '3': return l.p.spacingN * (n24 ? kInch / 180 : kInch / 216);  // ESC 3 n: n/180 (24 pins), n/216 (9 pins)
    case 'A': return l.p.spacingN * (n24 ? kInch / 60 : kInch / 72);    // ESC A n: n/60, n/72
    case '+': return l.p.spacingN * (kInch / 360);           // ESC + n, FS 3 n: n/360
    }
    return kInch / 6;                                        // ESC 2: 1/6 inch
}

long lineSpacing(const EscpRun& l) { return lineSpacing(l, pins(l) == 24); }

void lineFeed(EscpRun& l) {
    moveDown(l, lineSpacing(l, false), lineSpacing(l, true));
    setX(l, l.p.left);
}

// ---- the grid of the page -------------------------------------------------------------

// The page's grid takes a dot every `stepX` across and at `yPos`, `stepY` down
// (1/10800 inch); it is refined when it does not. False with the reason when a page
// would need a grid finer than 720 dpi.
bool grid(EscpRun& l, long stepX, long yPos, long stepY) {
    Canvas& b = l.e.canvas;
    auto needed = [](long step) { return static_cast<int>(kInch / std::gcd(step, kInch)); };
    int dx = needed(stepX);
    int dy = std::lcm(needed(stepY), needed(std::abs(yPos) % kInch == 0 ? kInch : std::abs(yPos)));
    if (b.empty() && b.dpiX() == 0) {
        int base = pins(l) == 24 ? 180 : 72;
        b.start(dx, std::lcm(dy, base) <= kFinest ? std::lcm(dy, base) : dy);
    }
    int newX = std::lcm(b.dpiX() ? b.dpiX() : dx, dx), newY = std::lcm(b.dpiY(), dy);
    if (newX > kFinest || newY > kFinest) {
        l.e.errorAt(l.commandAt, "Bitbilder auf einem Raster feiner als " + std::to_string(kFinest) +
                                     " dpi (" + std::to_string(newX) + " x " + std::to_string(newY) +
                                     ") werden nicht gelesen");
        return false;
    }
    if (b.dpiX() == 0) b.start(newX, newY);
    b.refine(newX / b.dpiX(), newY / b.dpiY());
    return true;
}

long gx(const EscpRun& l, long x) { return x * l.e.canvas.dpiX() / kInch; }
long gy(const EscpRun& l, long y) { return y * l.e.canvas.dpiY() / kInch; }

void noteColour(EscpRun& l) {
    if (l.p.colour != 0)
        l.z.note("Farbe " + std::to_string(l.p.colour) + " (ESC r " + std::to_string(l.p.colour) + ") wird schwarz gezeigt");
}

// ---- bit images ------------------------------------------------------------------------

// The densities of ESC * m: dots per inch across, dots a column (8 or 24).
struct Density {
    int m, dpi, dots;
};
constexpr Density kDensities[] = {
    {0, 60, 8},   {1, 120, 8},  {2, 120, 8},  {3, 240, 8}, {4, 80, 8}, {5, 72, 8}, {6, 90, 8}, {7, 144, 8},
    {32, 60, 24}, {33, 120, 24}, {38, 90, 24}, {39, 180, 24}, {40, 360, 24},
};

// A bit image of `n` columns, each `bytes` bytes (bit 7 the top pin), at `dpi` across;
// `nine`: the second byte of a column holds the ninth pin in bit 7 (ESC ^).
void bitImage(EscpRun& l, int dpi, int dots, long n, bool nine, const std::string& name) {
    l.e.started = true;
    long bytes = nine ? 2 : dots / 8;
    std::string_view d = l.q.take(static_cast<std::size_t>(n * bytes));
    if (static_cast<long>(d.size()) < n * bytes) {
        l.e.cutOff = true;
        l.e.errorAt(l.commandAt, "die Ausgabe endet mitten in einem Bitbild (" + name + ", " + std::to_string(n) +
                                     " Spalten erwartet, " + std::to_string(d.size() / static_cast<std::size_t>(bytes)) + " da)");
        n = static_cast<long>(d.size()) / bytes;
    }
    if (dots == 24) twentyFour(l);
    // The pins of one column, 1/72 inch apart on 9 pins and 1/180 on 24; an 8-dot image
    // on a 24-pin printer has its dots 1/60 inch apart, each of three pins.
    bool triple = dots == 8 && pins(l) == 24;
    long pinStep = dots == 24 ? kInch / 180 : triple ? kInch / 60 : kInch / 72;
    long pin = triple ? kInch / 180 : pinStep;
    long column = kInch / dpi;
    if (!grid(l, column, l.p.y, pin)) return;
    noteColour(l);
    int rows = nine ? 9 : dots;
    Canvas& b = l.e.canvas;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < (triple ? 3 : 1); ++k) b.touch(gy(l, l.p.y + r * pinStep + k * pin));
    for (long j = 0; j < n; ++j) {
        long x = gx(l, l.p.x + j * column);
        const auto* c = reinterpret_cast<const std::uint8_t*>(d.data()) + j * bytes;
        for (int r = 0; r < rows; ++r) {
            bool on = r == 8 ? (c[1] & 0x80) != 0 : (c[r / 8] >> (7 - r % 8) & 1) != 0;
            for (int k = 0; k < (triple ? 3 : 1); ++k) b.dot(x, gy(l, l.p.y + r * pinStep + k * pin), on);
        }
    }
    l.p.x += n * column;
}

void escStar(EscpRun& l, int m, long n) {
    for (const Density& d : kDensities)
        if (d.m == m) return bitImage(l, d.dpi, d.dots, n, false, "ESC * " + std::to_string(m));
    l.e.errorAt(l.commandAt, "Bitbilddichte " + std::to_string(m) + " (ESC * " + std::to_string(m) +
                                 ") wird nicht gelesen");
    l.q.take(static_cast<std::size_t>(n));  // its data length is not known: the page is lost
}

// ESC . c v h m nL nH: ESC/P 2 raster graphics, m rows of n dots, v/3600 inch down and
// h/3600 inch across, uncompressed (c = 0) or run-length (c = 1: n < 128 copies n + 1
// bytes, n >= 128 repeats the next byte 257 - n times).
void raster(EscpRun& l, const std::uint8_t* a) {
    l.e.started = true;
    twentyFour(l);
    int c = a[0], v = a[1], h = a[2], m = a[3];
    long n = word(a + 4), rowBytes = (n + 7) / 8, total = rowBytes * m;
    std::vector<std::uint8_t> bits;
    bits.reserve(static_cast<std::size_t>(total));
    bool shortData = false;
    if (c == 0) {
        std::string_view d = l.q.take(static_cast<std::size_t>(total));
        bits.assign(d.begin(), d.end());
        shortData = static_cast<long>(d.size()) < total;
    } else if (c == 1) {
        while (static_cast<long>(bits.size()) < total && !shortData) {
            int k = l.q.take();
            int b = k >= 128 ? l.q.take() : 0;
            if (k < 0 || b < 0) {
                shortData = true;
            } else if (k < 128) {
                std::string_view d = l.q.take(static_cast<std::size_t>(k + 1));
                bits.insert(bits.end(), d.begin(), d.end());
                shortData = static_cast<int>(d.size()) < k + 1;
            } else {
                bits.insert(bits.end(), static_cast<std::size_t>(257 - k), static_cast<std::uint8_t>(b));
            }
        }
    } else {
        l.e.errorAt(l.commandAt, "Kompressionsart " + std::to_string(c) + " der Rastergrafik (ESC . " +
                                     std::to_string(c) + ") wird nicht gelesen");
        return;
    }
    if (shortData) {
        l.e.cutOff = true;
        l.e.errorAt(l.commandAt, "die Ausgabe endet mitten in einer Rastergrafik (ESC . " + std::to_string(c) + ")");
    }
    if (v == 0 || h == 0) {
        l.e.errorAt(l.commandAt, "Rastergrafik ohne Punktabstand (ESC . mit v oder h 0)");
        return;
    }
    long stepX = 3L * h, stepY = 3L * v;
    if (!grid(l, stepX, l.p.y, stepY)) return;
    noteColour(l);
    bits.resize(static_cast<std::size_t>(total), 0);
    Canvas& b = l.e.canvas;
    if (stepX * b.dpiX() == kInch) {  // one dot a grid column: whole rows at once
        for (int r = 0; r < m; ++r)
            b.bits(gx(l, l.p.x), gy(l, l.p.y + r * stepY), bits.data() + r * rowBytes, n);
    } else {
        for (int r = 0; r < m; ++r)
            for (long j = 0; j < n; ++j)
                b.dot(gx(l, l.p.x + j * stepX), gy(l, l.p.y + r * stepY),
                        (bits[static_cast<std::size_t>(r * rowBytes + j / 8)] >> (7 - j % 8) & 1) != 0);
    }
    l.p.x += n * stepX;
}

// ---- ESC ( x nL nH data: the extended commands of ESC/P 2 ------------------------------

void extended(EscpRun& l) {
    int command = l.q.take();
    std::string_view header = l.q.take(2);
    if (command < 0 || header.size() < 2) {
        l.e.cutOff = true;
        l.e.errorAt(l.commandAt, "die Ausgabe endet vor dem Ende der Seite, mitten in einem Befehl (ESC ()");
        return;
    }
    long n = word(reinterpret_cast<const std::uint8_t*>(header.data()));
    std::string_view d = l.q.take(static_cast<std::size_t>(n));
    if (static_cast<long>(d.size()) < n) {
        l.e.cutOff = true;
        l.e.errorAt(l.commandAt, "die Ausgabe endet vor dem Ende der Seite, mitten in ESC ( " + byteName(command));
        return;
    }
    twentyFour(l);
    const auto* a = reinterpret_cast<const std::uint8_t*>(d.data());
    switch (command) {
    case 'G': l.p.graphics = n >= 1 && a[0] == 1; return;            // ESC ( G 1 0 1: raster graphics mode
    case 'U':                                                        // ESC ( U 1 0 m: unit m/3600 inch
        if (n == 1 && a[0] > 0) l.p.unit = 3L * a[0];
        else if (n == 5 && word(a + 3) > 0) l.p.unit = kInch * a[1] / word(a + 3);  // ESC ( U 5 0 P V H mL mH
        return;
    case 'C':                                                        // ESC ( C 2 0 mL mH: page length in units
        if (n >= 2) l.p.pageLength = double(n == 4 ? word(a) | word(a + 2) << 16 : word(a)) * unit(l) / kInch;
        return;
    case 'c':                                                        // ESC ( c 4 0 tL tH bL bH: top and bottom margin
        if (n >= 4) l.p.topMargin = (n == 8 ? word(a) | word(a + 2) << 16 : word(a)) * unit(l);
        return;
    case 'V':                                                        // ESC ( V 2 0 mL mH: absolute vertical position
        if (n >= 2) setY(l, l.p.topMargin + (n == 4 ? word(a) | word(a + 2) << 16 : word(a)) * unit(l));
        return;
    case 'v':                                                        // ESC ( v 2 0 mL mH: relative vertical position
        if (n >= 2) l.p.y += (n == 4 ? static_cast<std::int32_t>(word(a) | word(a + 2) << 16) : signedWord(a)) * unit(l);
        return;
    case '$':                                                        // ESC ( $ 4 0 m1..m4: absolute horizontal position
        if (n >= 4) setX(l, l.p.left + (word(a) | word(a + 2) << 16) * unit(l));
        return;
    case 'i': case 'e': case 'K': case 't': case '-': case 'A': case 'B': case 'D': case 'r': case 'S': case 'E':
        return;  // microweave, dot size, monochrome, character table, score lines, ...: no dot moves
    }
    l.z.note("ESC ( " + byteName(command) + " wird übersprungen (nicht ausgewertet)");
}

// ---- the table ------------------------------------------------------------------------

using Action = void (*)(EscpRun&, const std::uint8_t*);

struct Entry {
    int code;   // the byte after ESC
    int length; // parameter bytes
    Action act;    // nothing: known, and nothing it does changes the dots
};

void spacing(EscpRun& l, char kind, int n) {
    l.p.spacingKind = kind;
    l.p.spacingN = n;
}

void reset(EscpRun& l) {
    EscpState old = l.p;
    l.p = EscpState{};
    l.p.pins = old.pins;      // the printer is the same
    l.p.y = old.y;            // ESC @ does not move the paper
    l.p.dy24 = old.dy24;
}

constexpr Entry kCommands[] = {
    // ESC @: initialise the printer.
    {'@', 0, [](EscpRun& l, const std::uint8_t*) { reset(l); }},
    // ESC 0, ESC 1, ESC 2: line spacing 1/8, 7/72, 1/6 inch; ESC 3 n, ESC A n: n/216 (n/180)
    // and n/72 (n/60) inch on 9 (24) pins; ESC + n: n/360 inch.
    {'0', 0, [](EscpRun& l, const std::uint8_t*) { spacing(l, '0', 0); }},
    {'1', 0, [](EscpRun& l, const std::uint8_t*) { spacing(l, '1', 0); }},
    {'2', 0, [](EscpRun& l, const std::uint8_t*) { spacing(l, '2', 0); }},
    {'3', 1, [](EscpRun& l, const std::uint8_t* a) { spacing(l, '3', a[0]); }},
    {'A', 1, [](EscpRun& l, const std::uint8_t* a) { spacing(l, 'A', a[0]); }},
    {'+', 1, [](EscpRun& l, const std::uint8_t* a) { twentyFour(l); spacing(l, '+', a[0]); }},
    // ESC J n, ESC j n: feed the paper n/216 (24 pins: n/180) inch forward, backward.
    {'J', 1, [](EscpRun& l, const std::uint8_t* a) { moveDown(l, a[0] * kInch / 216, a[0] * kInch / 180); }},
    {'j', 1, [](EscpRun& l, const std::uint8_t* a) { moveDown(l, -a[0] * kInch / 216, -a[0] * kInch / 180); }},
    // ESC $ nL nH: absolute horizontal position, 1/60 inch (ESC/P 2: the unit of ESC ( U).
    {'$', 2, [](EscpRun& l, const std::uint8_t* a) { setX(l, l.p.left + word(a) * (l.p.unit ? l.p.unit : kInch / 60)); }},
    // ESC \ nL nH: relative horizontal position, 1/120 inch on 9 pins, 1/180 on 24 (ESC/P 2: the unit).
    {'\\', 2, [](EscpRun& l, const std::uint8_t* a) {
         if (l.p.unit) l.p.x += signedWord(a) * l.p.unit;
         else moveAcross(l, signedWord(a) * kInch / 120, signedWord(a) * kInch / 180);
     }},
    // ESC l n: left margin n characters; ESC Q n: right margin (nothing is printed past it here).
    {'l', 1, [](EscpRun& l, const std::uint8_t* a) { l.p.left = a[0] * l.p.charWidth; setX(l, l.p.left); }},
    {'Q', 1, nullptr},
    // ESC P, ESC M, ESC g: 10, 12, 15 characters per inch (the width of a character and a tab).
    {'P', 0, [](EscpRun& l, const std::uint8_t*) { l.p.charWidth = kInch / 10; }},
    {'M', 0, [](EscpRun& l, const std::uint8_t*) { l.p.charWidth = kInch / 12; }},
    {'g', 0, [](EscpRun& l, const std::uint8_t*) { l.p.charWidth = kInch / 15; }},
    // ESC U n, ESC <: unidirectional printing (the dots land where they would).
    {'U', 1, nullptr}, {'<', 0, nullptr},
    // ESC r n: ribbon colour.
    {'r', 1, [](EscpRun& l, const std::uint8_t* a) { l.p.colour = a[0]; }},
    // ESC R n, ESC t n: international and table character sets; ESC ! n master select;
    // ESC x, k, -, W, w, S, q, p, SP, I, i, s, m, a, h, /, %, EM n: type styles, paper and
    // feeder settings; ESC E F G H 4 5 T 6 7 8 9 # = > O: the same without a parameter;
    // ESC c, e, f, ? two bytes; ESC X, : three: none of them moves a dot.
    {'R', 1, nullptr}, {'t', 1, nullptr}, {'!', 1, nullptr}, {'x', 1, nullptr}, {'k', 1, nullptr},
    {'-', 1, nullptr}, {'W', 1, nullptr}, {'w', 1, nullptr}, {'S', 1, nullptr}, {'q', 1, nullptr},
    {'p', 1, nullptr}, {' ', 1, nullptr}, {'I', 1, nullptr}, {'i', 1, nullptr}, {'s', 1, nullptr},
    {'m', 1, nullptr}, {'a', 1, nullptr}, {'h', 1, nullptr}, {'/', 1, nullptr}, {'%', 1, nullptr},
    {0x19, 1, nullptr}, {'N', 1, nullptr}, {'E', 0, nullptr}, {'F', 0, nullptr}, {'G', 0, nullptr},
    {'H', 0, nullptr}, {'4', 0, nullptr}, {'5', 0, nullptr}, {'T', 0, nullptr}, {'6', 0, nullptr},
    {'7', 0, nullptr}, {'8', 0, nullptr}, {'9', 0, nullptr}, {'#', 0, nullptr}, {'=', 0, nullptr},
    {'>', 0, nullptr}, {'O', 0, nullptr}, {'c', 2, nullptr}, {'e', 2, nullptr}, {'f', 2, nullptr},
    {'?', 2, nullptr}, {'X', 3, nullptr}, {':', 3, nullptr},
    // ESC K, L, Y, Z nL nH: 8-dot bit images at 60, 120, 120 and 240 dpi.
    {'K', 2, [](EscpRun& l, const std::uint8_t* a) { bitImage(l, 60, 8, word(a), false, "ESC K"); }},
    {'L', 2, [](EscpRun& l, const std::uint8_t* a) { bitImage(l, 120, 8, word(a), false, "ESC L"); }},
    {'Y', 2, [](EscpRun& l, const std::uint8_t* a) { bitImage(l, 120, 8, word(a), false, "ESC Y"); }},
    {'Z', 2, [](EscpRun& l, const std::uint8_t* a) { bitImage(l, 240, 8, word(a), false, "ESC Z"); }},
    // ESC * m nL nH: bit image of density m (the table above).
    {'*', 3, [](EscpRun& l, const std::uint8_t* a) { escStar(l, a[0], word(a + 1)); }},
    // ESC ^ m nL nH: 9-dot bit image, 60 or 120 dpi, two bytes a column.
    {'^', 3, [](EscpRun& l, const std::uint8_t* a) { bitImage(l, a[0] ? 120 : 60, 8, word(a + 1), true, "ESC ^"); }},
    // ESC . c v h m nL nH: ESC/P 2 raster graphics.
    {'.', 6, [](EscpRun& l, const std::uint8_t* a) { raster(l, a); }},
};

// ESC D n1 ... NUL: horizontal tabs at columns n; ESC B, ESC b: vertical tabs (skipped).
void setTabs(EscpRun& l, bool horizontal) {
    if (!horizontal && l.q.peek() >= 0 && l.q.peek(0) < 8) l.q.take();  // ESC b: the channel first
    int k = 0;
    for (int c; (c = l.q.take()) > 0;)
        if (horizontal && k < 31) l.p.tabs[k++] = c * l.p.charWidth;
    if (horizontal) {
        l.p.tabs[k] = 0;
        l.p.ownTabs = true;
    }
}

void tab(EscpRun& l) {
    long from = l.p.x - l.p.left;
    if (!l.p.ownTabs) {  // every eight characters
        setX(l, l.p.left + (from / (8 * l.p.charWidth) + 1) * 8 * l.p.charWidth);
        return;
    }
    for (int k = 0; k < 32 && l.p.tabs[k]; ++k)
        if (l.p.tabs[k] > from) {
            setX(l, l.p.left + l.p.tabs[k]);
            return;
        }
}

// ESC C n: page length n lines; ESC C 0 n: n inches.
void pageLength(EscpRun& l) {
    int n = l.q.take();
    if (n == 0) n = l.q.take(), l.p.pageLength = n > 0 ? n : 0;
    else if (n > 0) l.p.pageLength = double(n) * lineSpacing(l) / kInch;
}

void escape(EscpRun& l) {
    Source& q = l.q;
    l.commandAt = q.position();
    q.take();
    int c = q.take();
    auto truncated = [&] {
        l.e.cutOff = true;
        l.e.errorAt(l.commandAt, "die Ausgabe endet vor dem Ende der Seite, mitten in einem Befehl (ESC " +
                                     (c < 0 ? std::string() : byteName(c)) + ")");
    };
    if (c < 0) return truncated();
    if (c == 'D' || c == 'B' || c == 'b') return setTabs(l, c == 'D');
    if (c == 'C') return pageLength(l);
    if (c == '(') return extended(l);
    for (const Entry& b : kCommands) {
        if (b.code != c) continue;
        std::string_view a = q.take(static_cast<std::size_t>(b.length));
        if (static_cast<int>(a.size()) < b.length) return truncated();
        std::uint8_t p[8] = {};
        std::copy(a.begin(), a.end(), p);
        if (b.act) b.act(l, p);
        return;
    }
    l.z.note("ESC " + byteName(c), "ESC " + byteName(c) + " ist unbekannt und wird ohne Parameter übersprungen (Byte " +
                std::to_string(l.commandAt) + ")");
    l.e.unknown(l.commandAt, "ESC " + byteName(c));
}

}  // namespace

bool escpPage(Reader::State& z, Draft& e) {
    EscpRun l{z, e, z.escp, z.q};
    Source& q = z.q;
    e.canvas.start(0, 0);
    // The sheet: A4, as long as the page length says (ESC C, ESC ( C); the dots start at
    // its top left corner, the print head's first position.
    auto done = [&] {
        if (l.p.pageLength > 0) e.sheetHeight = l.p.pageLength;
        e.kind = pins(l) == 24 ? Kind::Pin24 : Kind::Pin9;
        return true;
    };
    while (!l.pageDone) {
        int c = q.peek();
        if (c < 0) {
            if (!e.started) return false;
            e.endsEarly(q.position());
            return done();
        }
        if (c == 0x1B) {
            escape(l);
            if (e.cutOff) return e.started && done();
            continue;
        }
        q.take();
        switch (c) {
        case 0x0C:  // FF: the page is out, the next one starts at its top of form
            e.started = true;
            l.pageDone = true;
            setX(l, l.p.left);
            setY(l, 0);
            break;
        case 0x0D: setX(l, l.p.left); break;         // CR
        case 0x0A: case 0x0B: lineFeed(l); break;  // LF, VT
        case 0x09: tab(l); break;                     // HT
        case 0x08: l.p.x = std::max(l.p.left, l.p.x - l.p.charWidth); break;  // BS
        case 0x0F: l.p.charWidth = kInch / 17; break;  // SI: condensed
        case 0x12: l.p.charWidth = kInch / 10; break;  // DC2: condensed off
        case 0x1C: {                                   // FS 3 n: line spacing n/360 inch
            int a = q.take(), n = q.take();
            if (a == '3' && n >= 0) {
                twentyFour(l);
                spacing(l, '+', n);
            } else {
                l.z.note("FS " + byteName(a) + " wird übersprungen (nicht ausgewertet)");
            }
            break;
        }
        default:
            if (c >= 0x20 && c != 0x7F) {  // a character: counted, not drawn
                e.text(q.position() - 1);
                l.p.x += l.p.charWidth;
            }
            // other control codes (DC1, SO, CAN, BEL, NUL, ...) move nothing
        }
    }
    return done();
}

}  // namespace merida::druckbild
