// The PCL 5 reader: one page of a laser or ink-jet printer's raster graphics, with the
// job wrapper around it. Every command is "ESC", a parameter character, a group
// character, then value-letter pairs (lower-case letters combine, an upper-case one
// ends the sequence); what each does is one row of the table below.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "tools/druckbild/reader.h"

namespace merida::druckbild {
namespace {

constexpr double kInch = 7200;  // the cursor's unit: 1/7200 inch
constexpr std::size_t kRowBytes = kLargest / 8;  // the longest row a sheet can take, bytes

struct PclRun {
    Reader::State& z;
    Draft& e;
    PclState& p;
    Source& q;
    std::uint64_t commandAt = 0;  // where the current command began
    bool pageDone = false;        // the page ended (form feed, reset with marks)
};

struct Value {
    double v = 0;
    bool sign = false;        // "+" or "-": relative
    bool present = false;     // digits were given
    long whole() const { return static_cast<long>(std::lround(std::clamp(v, -1e9, 1e9))); }
};

// The sheets the page-size command names: width and length in inches, and the left
// edge of the portrait logical page from the sheet's edge (the printer cannot print
// closer), in inches.
struct SheetSize {
    int code;
    double width, height, margin;
};
constexpr double kMm = 1 / 25.4;
constexpr SheetSize kSheets[] = {
    {1, 7.25, 10.5, 0.25},                          // Executive
    {2, 8.5, 11, 0.25},                             // Letter
    {3, 8.5, 14, 0.25},                             // Legal
    {6, 11, 17, 0.25},                              // Ledger
    {25, 148 * kMm, 210 * kMm, 71 / 300.0},         // A5
    {26, 210 * kMm, 297 * kMm, 71 / 300.0},         // A4
    {27, 297 * kMm, 420 * kMm, 71 / 300.0},         // A3
    {80, 3.875, 7.5, 0.25},                         // Monarch envelope
    {81, 4.125, 9.5, 0.25},                         // Commercial 10 envelope
    {90, 110 * kMm, 220 * kMm, 71 / 300.0},         // DL envelope
    {91, 162 * kMm, 229 * kMm, 71 / 300.0},         // C5 envelope
};

const SheetSize& sheetOf(int code) {
    for (const SheetSize& b : kSheets)
        if (b.code == code) return b;
    return kSheets[5];
}

void setSheet(PclRun& l) {
    const SheetSize& b = sheetOf(l.p.paperSize);
    l.e.sheetWidth = b.width;
    l.e.sheetHeight = b.height;
    l.e.originX = b.margin + l.p.offsetLeft / 720;
    l.e.originY = l.p.offsetTop / 720;
}

void reset(PclState& p) { p = PclState{}; }

// ---- the rows of raster graphics -----------------------------------------------------

// Decodes one transferred row into its plane's seed row `s`; false with the reason when it cannot.
bool unpackRow(PclRun& l, std::vector<std::uint8_t>& s, std::string_view d) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(d[k]); };
    switch (l.p.mode) {
    case 0:  // unencoded: the bytes are the row
        s.assign(d.begin(), d.end());
        return true;
    case 1:  // run-length: pairs of a repeat count less one and a byte
        s.clear();
        for (std::size_t k = 0; k + 1 < d.size() && s.size() < kRowBytes; k += 2) s.insert(s.end(), byte(k) + 1u, byte(k + 1));
        return true;
    case 2:  // TIFF packbits: n < 128 copies n + 1 bytes, n > 128 repeats the next byte 257 - n times
        s.clear();
        for (std::size_t k = 0; k < d.size() && s.size() < kRowBytes;) {
            std::uint8_t n = byte(k++);
            if (n < 128) {
                std::size_t m = std::min<std::size_t>(n + 1u, d.size() - k);
                s.insert(s.end(), d.begin() + static_cast<long>(k), d.begin() + static_cast<long>(k + m));
                k += m;
            } else if (n > 128 && k < d.size()) {
                s.insert(s.end(), 257u - n, byte(k++));
            }
        }
        return true;
    case 3: {  // delta row: command bytes (count - 1 in bits 7-5, offset in 4-0, 31 = more offset bytes)
        std::size_t at = 0;
        for (std::size_t k = 0; k < d.size();) {
            std::uint8_t c = byte(k++);
            std::size_t count = (c >> 5) + 1u, offset = c & 31u;
            if (offset == 31)
                for (std::uint8_t m = 255; m == 255 && k < d.size();) offset += m = byte(k++);
            at += offset;
            for (std::size_t j = 0; j < count && k < d.size(); ++j, ++at) {
                if (at >= kRowBytes) return true;
                if (s.size() <= at) s.resize(at + 1, 0);
                s[at] = byte(k++);
            }
        }
        return true;
    }
    case 9: {  // replacement delta row: command bytes, then bytes (a literal run) or a byte (repeated)
        std::size_t at = 0;
        // A field of `bits` bits, its largest value followed by more bytes to add, up to one below 255.
        auto field = [&](std::size_t value, std::size_t largest, std::size_t& k) {
            if (value == largest)
                for (std::uint8_t m = 255; m == 255 && k < d.size();) value += m = byte(k++);
            return value;
        };
        for (std::size_t k = 0; k < d.size();) {
            const std::uint8_t c = byte(k++);
            const bool repeated = c & 0x80;
            const std::size_t offset = field(repeated ? c >> 5 & 3 : c >> 3 & 15, repeated ? 3 : 15, k);
            const std::size_t count = field(repeated ? c & 31 : c & 7, repeated ? 31 : 7, k) + (repeated ? 2 : 1);
            at += offset;
            if (repeated && k >= d.size()) break;
            const std::uint8_t b = repeated ? byte(k++) : 0;
            for (std::size_t j = 0; j < count && (repeated || k < d.size()); ++j, ++at) {
                if (at >= kRowBytes) return true;
                if (s.size() <= at) s.resize(at + 1, 0);
                s[at] = repeated ? b : byte(k++);
            }
        }
        return true;
    }
    }
    l.e.errorAt(l.commandAt, "Kompressionsart " + std::to_string(l.p.mode) + " (ESC *b" +
                                 std::to_string(l.p.mode) + "M) wird nicht gelesen");
    return false;
}

// The page's grid is the raster resolution of its first row.
bool rasterGrid(PclRun& l) {
    Canvas& b = l.e.canvas;
    if (b.empty()) {
        if (b.dpiX() != l.p.dpi) b.start(l.p.dpi, l.p.dpi);
        return true;
    }
    if (b.dpiX() == l.p.dpi) return true;
    if (l.p.dpi % b.dpiX() == 0) {
        b.refine(l.p.dpi / b.dpiX(), l.p.dpi / b.dpiX());
        return true;
    }
    l.e.errorAt(l.commandAt, "Rastergrafik in " + std::to_string(b.dpiX()) + " und " + std::to_string(l.p.dpi) +
                                 " dpi auf einer Seite wird nicht gelesen");
    return false;
}

void rasterStart(PclRun& l, bool atCursor) {
    l.p.raster = true;
    l.p.rasterX = atCursor ? l.p.x : 0;
    l.p.rasterRows = 0;
    for (auto& s : l.p.seed) s.clear();
    l.p.plane = 0;
}

// The page is printed, the cursor goes to the top of the next.
void endPage(PclRun& l) {
    l.pageDone = true;
    l.p.x = l.p.y = 0;
    l.p.raster = false;
}

long dots(double inch7200, int dpi) { return std::lround(inch7200 * dpi / kInch); }

// One plane of a row (ESC *b#V: more planes follow) or its last (ESC *b#W), drawn with
// the last: a dot where any plane has ink, so a colour page comes out as the sheet
// would be inked, in black.
void rasterRow(PclRun& l, std::string_view d, bool last) {
    l.e.started = true;
    if (!l.p.raster) rasterStart(l, false);  // a row without a start begins graphics at the left edge
    if (!l.p.unreadableRows.empty()) return l.e.errorAt(l.commandAt, l.p.unreadableRows);
    std::vector<std::uint8_t>& s = l.p.seed[std::min(l.p.plane, PclState::kPlanes - 1)];
    if (!unpackRow(l, s, d) || !rasterGrid(l)) return;
    if (l.p.rasterWidth > 0) s.resize(static_cast<std::size_t>((l.p.rasterWidth + 7) / 8), 0);
    // Planes of ink (ESC *r-3U, -4U) are inked where any has a dot; planes of light
    // (ESC *r3U: red, green, blue) where not all three have (bytes a plane did not send
    // are 0 there), and not past the longest plane sent.
    std::vector<std::uint8_t>& ink = l.p.ink;
    const bool light = l.p.lightPlanes;
    if (l.p.plane > 0 || !last || light) {
        if (l.p.plane == 0) ink.assign(s.begin(), s.end());
        if (ink.size() < s.size()) ink.resize(s.size(), 0);
        for (std::size_t k = 0; k < ink.size() && l.p.plane > 0; ++k)
            ink[k] = light ? ink[k] & (k < s.size() ? s[k] : 0) : ink[k] | (k < s.size() ? s[k] : 0);
    }
    if (!last) {
        l.z.note("Farbebenen (ESC *b#V) werden schwarz gezeigt: ein Punkt, wo eine Ebene Farbe hat");
        ++l.p.plane;
        return;
    }
    if (light)
        for (std::uint8_t& b : ink) b = static_cast<std::uint8_t>(~b);
    const std::vector<std::uint8_t>& row = l.p.plane > 0 || light ? ink : s;
    l.p.plane = 0;
    long width = l.p.rasterWidth > 0 ? l.p.rasterWidth : static_cast<long>(row.size()) * 8;
    if (l.p.rasterHeight == 0 || l.p.rasterRows < l.p.rasterHeight) {
        long y = dots(l.p.y, l.p.dpi);
        l.e.canvas.touch(y);
        l.e.canvas.bits(dots(l.p.rasterX, l.p.dpi), y, row.data(), std::min(width, static_cast<long>(row.size()) * 8));
    }
    ++l.p.rasterRows;
    l.p.y += kInch / l.p.dpi;
}

// ESC *g#W (configure raster data: format, components, then per component its
// resolution across and down and its levels) and ESC *v#W (configure image data:
// colour space, encoding, bits per index): planes of one resolution are read as planes
// of ESC *r#U are; others are named at each page that sends rows.
void configureRows(PclRun& l, char group, const std::string& d) {
    auto at = [&](std::size_t k) { return k < d.size() ? static_cast<std::uint8_t>(d[k]) : 0; };
    std::string& why = l.p.unreadableRows;
    const std::string where = " (ESC *" + std::string(1, group) + std::to_string(d.size()) + "W, Byte " +
                              std::to_string(l.commandAt) + ") werden nicht gelesen";
    why.clear();
    if (group == 'v') {  // monochrome: indexed by plane, one bit an index
        if (at(1) != 0 || at(2) != 1)
            why = "Farbrasterdaten (Farbraum " + std::to_string(at(0)) + ", Kodierung " + std::to_string(at(1)) + ", " +
                  std::to_string(at(2)) + " Bit je Punkt)" + where;
        return;
    }
    if (at(0) != 2 || d.size() < 8 || d.size() < 2 + 6u * at(1)) {
        why = "Rasterdaten im Format " + std::to_string(at(0)) + where;
        return;
    }
    long x = at(2) << 8 | at(3), y = at(4) << 8 | at(5);
    for (std::size_t c = 1; c < static_cast<std::size_t>(at(1)); ++c)
        if ((at(2 + 6 * c) << 8 | at(3 + 6 * c)) != x || (at(4 + 6 * c) << 8 | at(5 + 6 * c)) != y)
            why = "Rasterdaten mit Farbebenen verschiedener Auflösung" + where;
    if (x != y || x < 75 || x > 1200) why = "Rasterdaten mit " + std::to_string(x) + " x " + std::to_string(y) + " dpi" + where;
    if (why.empty() && !l.p.raster) l.p.dpi = static_cast<int>(x);
}

// ---- the table ------------------------------------------------------------------------

using Action = void (*)(PclRun&, const Value&);

struct Entry {
    char parameter, group, letter;      // ESC parameter group value letter
    Action act;                         // nothing: known, and nothing it does changes the dots
};

double relative(double old, const Value& w, double unit) {
    return w.sign ? old + w.v * unit : w.v * unit;
}

constexpr Entry kCommands[] = {
    // ESC &l#O: orientation, 0 portrait, 1 landscape (raster graphics follow the sheet, see ESC *r#F).
    {'&', 'l', 'O', [](PclRun& l, const Value& w) { l.p.landscape = w.whole() % 2 == 1; }},
    // ESC &l#A: page size (2 Letter, 3 Legal, 26 A4, ...).
    {'&', 'l', 'A', [](PclRun& l, const Value& w) { l.p.paperSize = static_cast<int>(w.whole()); setSheet(l); }},
    // ESC &l#U, ESC &l#Z: left and top offset registration, decipoints: moves the logical page.
    {'&', 'l', 'U', [](PclRun& l, const Value& w) { l.p.offsetLeft = w.v; setSheet(l); }},
    {'&', 'l', 'Z', [](PclRun& l, const Value& w) { l.p.offsetTop = w.v; setSheet(l); }},
    // ESC &u#D: unit of measure, PCL units per inch (for ESC *p#X/Y).
    {'&', 'u', 'D', [](PclRun& l, const Value& w) { if (w.v >= 96 && w.v <= 7200) l.p.unit = w.v; }},
    // ESC &l#D: lines per inch; ESC &l#C: vertical motion index, 1/48 inch; ESC &k#H: horizontal motion index, 1/120 inch.
    {'&', 'l', 'D', [](PclRun& l, const Value& w) { if (w.v > 0) l.p.vmi = kInch / w.v; }},
    {'&', 'l', 'C', [](PclRun& l, const Value& w) { if (w.v >= 0) l.p.vmi = w.v * kInch / 48; }},
    {'&', 'k', 'H', [](PclRun& l, const Value& w) { if (w.v >= 0) l.p.hmi = w.v * kInch / 120; }},
    // ESC *p#X, ESC *p#Y: cursor position in PCL units, relative with a sign.
    {'*', 'p', 'X', [](PclRun& l, const Value& w) { l.p.x = relative(l.p.x, w, kInch / l.p.unit); }},
    {'*', 'p', 'Y', [](PclRun& l, const Value& w) { l.p.y = relative(l.p.y, w, kInch / l.p.unit); }},
    // ESC &a#H, ESC &a#V: cursor position in decipoints; ESC &a#C, ESC &a#R: in columns and rows.
    {'&', 'a', 'H', [](PclRun& l, const Value& w) { l.p.x = relative(l.p.x, w, kInch / 720); }},
    {'&', 'a', 'V', [](PclRun& l, const Value& w) { l.p.y = relative(l.p.y, w, kInch / 720); }},
    {'&', 'a', 'C', [](PclRun& l, const Value& w) { l.p.x = relative(l.p.x, w, l.p.hmi); }},
    {'&', 'a', 'R', [](PclRun& l, const Value& w) { l.p.y = relative(l.p.y, w, l.p.vmi); }},
    // ESC *t#R: raster graphics resolution, dots per inch.
    {'*', 't', 'R', [](PclRun& l, const Value& w) { if (!l.p.raster && w.v >= 75 && w.v <= 1200) l.p.dpi = static_cast<int>(w.whole()); }},
    // ESC *r#A: start raster graphics, 0 at the left edge, 1 at the cursor (2, 3: the same, scaled).
    {'*', 'r', 'A', [](PclRun& l, const Value& w) { rasterStart(l, w.whole() % 2 == 1); }},
    // ESC *rB, ESC *rC: end raster graphics (C also resets the compression mode).
    {'*', 'r', 'B', [](PclRun& l, const Value&) { l.p.raster = false; }},
    {'*', 'r', 'C', [](PclRun& l, const Value&) { l.p.raster = false; l.p.mode = 0; }},
    // ESC *r#S, ESC *r#T: raster width and height in dots (rows are cut or padded to them).
    {'*', 'r', 'S', [](PclRun& l, const Value& w) { l.p.rasterWidth = std::clamp(w.whole(), 0L, kLargest); }},
    {'*', 'r', 'T', [](PclRun& l, const Value& w) { l.p.rasterHeight = std::clamp(w.whole(), 0L, kLargest); }},
    // ESC *r#F: raster presentation, 0 along the logical page, 3 along the sheet.
    {'*', 'r', 'F', [](PclRun& l, const Value& w) {
         if (l.p.landscape && w.whole() == 0) l.z.note("Rastergrafik im Querformat (ESC &l1O ESC *r0F) ist wie im Hochformat gelegt");
     }},
    // ESC &l#H: paper source; 0 ejects the page (the sheet is printed, as by a form feed).
    {'&', 'l', 'H', [](PclRun& l, const Value& w) {
         if (w.whole() == 0 && l.e.started) endPage(l);
     }},
    // ESC *r#U: the planes of a row, 1 black, 3 red, green and blue (light), -3 cyan,
    // magenta and yellow, -4 black and those (ink); the configuration by ESC *g#W or
    // ESC *v#W is replaced.
    {'*', 'r', 'U', [](PclRun& l, const Value& w) {
         if (l.p.raster) return;
         l.p.unreadableRows.clear();
         l.p.lightPlanes = w.whole() > 1;
     }},
    // ESC *b#M: compression mode of the rows: 0 none, 1 run-length, 2 TIFF, 3 delta row.
    {'*', 'b', 'M', [](PclRun& l, const Value& w) { l.p.mode = static_cast<int>(std::clamp(w.whole(), 0L, 999L)); }},
    // ESC *b#Y: skip # raster rows (white), the seed row becomes white.
    {'*', 'b', 'Y', [](PclRun& l, const Value& w) {
         if (!l.p.raster) rasterStart(l, false);
         l.p.y += std::clamp(w.v, 0.0, double(kLargest)) * kInch / l.p.dpi;
         for (auto& s : l.p.seed) s.assign(s.size(), 0);
         l.p.plane = 0;
     }},
    // ESC &l#X copies, #L perforation skip, #E top margin, #F text length, #P page length,
    // #S simplex/duplex, #G output bin, #M media type, #T job separation;
    // ESC &a#L, #M left and right margin; ESC &k#G line termination; ESC &s#C line wrap;
    // ESC *c#F pattern control; ESC *v#N/#O/#T transparency and
    // pattern; ESC *l#O logical operation; fonts: ESC (#X, ESC (#U, ESC (s#P/H/V/S/B/T;
    // ESC &d#D / ESC &d@ underline; ESC &k#S pitch mode: none of them moves a dot.
    {'&', 'l', 'X', nullptr}, {'&', 'l', 'L', nullptr}, {'&', 'l', 'E', nullptr}, {'&', 'l', 'F', nullptr},
    {'&', 'l', 'P', nullptr}, {'&', 'l', 'S', nullptr}, {'&', 'l', 'G', nullptr},
    {'&', 'l', 'M', nullptr}, {'&', 'l', 'T', nullptr}, {'&', 'a', 'L', nullptr}, {'&', 'a', 'M', nullptr},
    {'&', 'k', 'G', nullptr}, {'&', 's', 'C', nullptr}, {'*', 'c', 'F', nullptr},
    {'*', 'v', 'N', nullptr}, {'*', 'v', 'O', nullptr}, {'*', 'v', 'T', nullptr}, {'*', 'l', 'O', nullptr},
    {'(', 0, 'X', nullptr}, {'(', 0, 'U', nullptr}, {'(', 0, '@', nullptr}, {')', 0, 'X', nullptr},
    {')', 0, 'U', nullptr}, {')', 0, '@', nullptr}, {'(', 's', 'P', nullptr}, {'(', 's', 'H', nullptr},
    {'(', 's', 'V', nullptr}, {'(', 's', 'S', nullptr}, {'(', 's', 'B', nullptr}, {'(', 's', 'T', nullptr},
    {')', 's', 'P', nullptr}, {')', 's', 'H', nullptr}, {')', 's', 'V', nullptr}, {')', 's', 'S', nullptr},
    {')', 's', 'B', nullptr}, {')', 's', 'T', nullptr}, {'&', 'd', 'D', nullptr}, {'&', 'd', '@', nullptr},
    {'&', 'k', 'S', nullptr},
};

// The commands followed by # bytes of data: raster rows and planes, fonts, characters,
// patterns, colour and dither data, transparent print data.
bool withData(char parameter, char group, char letter) {
    static constexpr const char* kWithData[] = {"(sW", ")sW", "(fW", "*cW", "&nW", "&bW", "*mW", "*lW", "&pX"};
    for (const char* d : kWithData)
        if (d[0] == parameter && d[1] == group && d[2] == letter) return true;
    return false;
}

std::string commandName(char parameter, char group, const Value& w, char letter) {
    std::string s = "ESC ";
    s += parameter;
    if (group) s += group;
    s += w.present ? std::to_string(w.whole()) : "#";
    if (letter) s += letter;
    return s;
}

void execute(PclRun& l, char parameter, char group, const Value& w, char letter) {
    if (parameter == '*' && group == 'b' && (letter == 'W' || letter == 'V')) {  // a row, a plane of a row
        long n = std::clamp(w.whole(), 0L, 1L << 20);
        std::string_view d = l.q.take(static_cast<std::size_t>(n));
        if (static_cast<long>(d.size()) < n) {
            l.e.cutOff = true;
            l.e.errorAt(l.commandAt, std::string("die Ausgabe endet mitten in einer ") +
                                         (letter == 'W' ? "Rasterzeile" : "Farbebene") + " (ESC *b" + std::to_string(n) +
                                         letter + ", " + std::to_string(d.size()) + " Bytes da)");
        }
        rasterRow(l, d, letter == 'W');
        return;
    }
    if (parameter == '*' && (group == 'g' || group == 'v') && letter == 'W') {
        long n = std::clamp(w.whole(), 0L, 1L << 30);
        std::string_view d = l.q.take(static_cast<std::size_t>(std::min(n, 256L)));
        configureRows(l, group, std::string(d));
        for (long rest = n - static_cast<long>(d.size()); rest > 0;) {
            std::string_view more = l.q.take(static_cast<std::size_t>(std::min(rest, 1L << 16)));
            if (more.empty()) break;
            rest -= static_cast<long>(more.size());
        }
        return;
    }
    if (withData(parameter, group, letter)) {
        long n = std::clamp(w.whole(), 0L, 1L << 30);
        const std::uint64_t at = l.q.position();
        for (long rest = n; rest > 0;) {
            std::string_view d = l.q.take(static_cast<std::size_t>(std::min(rest, 1L << 16)));
            if (d.empty()) break;
            rest -= static_cast<long>(d.size());
        }
        if (parameter == '&' && group == 'p') {  // transparent print data: characters
            if (n > 0) {
                l.e.text(at);
                l.e.textChars += n - 1;
            }
        } else {
            l.z.note(commandName(parameter, group, Value{}, letter),
                        commandName(parameter, group, Value{}, letter) + " (" + std::to_string(n) +
                            " Bytes Daten) wird übersprungen");
        }
        return;
    }
    for (const Entry& b : kCommands)
        if (b.parameter == parameter && b.group == group && b.letter == letter) {
            if (b.act) b.act(l, w);
            return;
        }
    l.z.note(commandName(parameter, group, Value{}, letter) + " wird übersprungen (nicht ausgewertet)");
}

// ---- the job around the pages ---------------------------------------------------------

// The language a line "@PJL ENTER LANGUAGE = NAME" names (upper case), empty for other lines.
std::string enteredLanguage(const std::string& line) {
    std::size_t s = line.find("LANGUAGE");
    if (line.find("ENTER") == std::string::npos || s == std::string::npos) return "";
    s = line.find_first_not_of(" \t=", s + 8);
    if (s == std::string::npos) return "";
    return line.substr(s, line.find_first_of(" \t\r", s) - s);
}

// After ESC %-12345X: the lines of the job language. A language other than PCL (5, or
// of an earlier level) is named and its bytes are skipped to the next job.
void jobLines(PclRun& l) {
    auto otherJob = [&](std::uint64_t at, const std::string& what) {
        l.e.errorAt(at, "ein Auftrag in einer anderen Sprache (" + what + "), keine Seite eines PCL- oder ESC/P-Druckers");
        while (!l.q.atEnd() && !l.q.follows("\033%-12345X")) l.q.take();
        l.pageDone = true;
    };
    for (;;) {
        while (l.q.peek() == '\r' || l.q.peek() == '\n') l.q.take();
        if (!l.q.follows("@PJL")) {
            if (const char* what = otherLanguage(l.q)) otherJob(l.q.position(), what);
            return;
        }
        std::uint64_t at = l.q.position();
        std::string line;
        for (int c; (c = l.q.peek()) >= 0 && c != '\n' && c != 0x1B;) {
            l.q.take();
            if (line.size() < 200) line += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        const std::string language = enteredLanguage(line);
        const bool pcl = language == "PCL" || (language.size() > 3 && language.starts_with("PCL") && std::isdigit(static_cast<unsigned char>(language[3])));
        if (!language.empty() && !pcl) return otherJob(at, line.substr(0, line.find('\r')));
    }
}

// Between ESC %#B and ESC %#A (or a reset): HP-GL/2, not drawn.
void hpgl2(PclRun& l) {
    l.z.note("HP-GL/2-Grafik (ESC %#B) wird nicht dargestellt");
    if (l.e.insteadOfDots.empty())
        l.e.insteadOfDots = "Byte " + std::to_string(l.commandAt) + ": eine HP-GL/2-Zeichnung (ESC %#B), wird nicht dargestellt";
    l.e.started = true;
    for (;;) {
        int c = l.q.peek();
        if (c < 0) return;
        if (c == 0x1B && (l.q.peek(1) == '%' || l.q.peek(1) == 'E')) return;
        l.q.take();
    }
}

// One escape sequence at the reading position.
void escape(PclRun& l) {
    Source& q = l.q;
    l.commandAt = q.position();
    // A reset or a new job ends a page that has marks on it (the next page begins at its
    // top); they are read again as the next page's start.
    if (l.e.started && (q.follows("\033E") || q.follows("\033%-12345X"))) return endPage(l);
    q.take();  // ESC
    int p = q.take();
    auto truncated = [&] {
        l.e.cutOff = true;
        l.e.errorAt(l.commandAt, "die Ausgabe endet vor dem Ende der Seite, mitten in einem Befehl (ESC)");
    };
    if (p < 0) return truncated();
    if (p == 'E') {  // ESC E: reset
        reset(l.p);
        setSheet(l);
        return;
    }
    if (p < 0x21 || p > 0x2F) {  // two-character escapes: ESC 9 clear margins, ESC = half line feed, ESC Y/Z display
        if (p == '=') {
            l.p.y += l.p.vmi / 2;
        } else if (p != '9' && p != 'Y' && p != 'Z') {
            l.z.note("ESC " + byteName(p) + " wird übersprungen (nicht ausgewertet)");
            l.e.unknown(l.commandAt, "ESC " + byteName(p));
        }
        return;
    }
    char parameter = static_cast<char>(p), group = 0;
    int c = q.peek();
    if (c >= 0x60 && c <= 0x7E) group = static_cast<char>(q.take());
    for (;;) {
        Value w;
        c = q.peek();
        bool minus = c == '-';
        if (c == '+' || c == '-') {
            w.sign = true;
            q.take();
        }
        double fraction = 0;
        for (c = q.peek(); (c >= '0' && c <= '9') || (c == '.' && fraction == 0); c = q.peek()) {
            q.take();
            if (c == '.') fraction = 1;
            else if (fraction > 0) w.v += (c - '0') * (fraction /= 10);
            else if (w.v < 1e9) w.v = w.v * 10 + (c - '0');
            w.present = true;
        }
        if (minus) w.v = -w.v;
        if (c < 0) return truncated();
        bool lower = c >= 0x60 && c <= 0x7E, upper = c >= 0x40 && c <= 0x5E;
        if (!lower && !upper) {  // as a printer does: the sequence ends here, the byte is read as it is
            l.z.note(commandName(parameter, group, w, 0) + " ohne Schlussbuchstaben",
                        commandName(parameter, group, w, 0) + " ohne Schlussbuchstaben (vor " + byteName(c) +
                            ", Byte " + std::to_string(q.position()) + ") wird übersprungen");
            return;
        }
        q.take();
        char letter = static_cast<char>(lower ? c - 32 : c);
        if (parameter == '%' && group == 0) {  // ESC %-12345X: job start; ESC %#B: HP-GL/2; ESC %#A: back to PCL
            if (letter == 'X') {
                jobLines(l);
            } else if (letter == 'B') {
                hpgl2(l);
            }
            return;
        }
        execute(l, parameter, group, w, letter);
        if (upper || l.e.cutOff) return;
    }
}

}  // namespace

bool pclPage(Reader::State& z, Draft& e) {
    PclRun l{z, e, z.pcl, z.q};
    e.kind = Kind::Pcl;
    e.canvas.start(l.p.dpi, l.p.dpi);
    setSheet(l);
    Source& q = z.q;
    while (!l.pageDone) {
        int c = q.peek();
        if (c < 0) {
            if (!e.started) return false;
            e.endsEarly(q.position());
            return true;
        }
        if (c == 0x1B) {
            escape(l);
            if (e.cutOff) return e.started;
            continue;
        }
        q.take();
        switch (c) {
        case 0x0C:  // FF: the page is printed, the cursor goes to the top of the next
            e.started = true;
            endPage(l);
            break;
        case 0x0D: l.p.x = 0; break;                        // CR
        case 0x0A: l.p.y += l.p.vmi; break;                 // LF
        case 0x09: l.p.x = (std::floor(l.p.x / (8 * l.p.hmi)) + 1) * 8 * l.p.hmi; break;  // HT
        case 0x08: if (l.p.x > 0) l.p.x -= l.p.hmi; break;  // BS
        default:
            if (c >= 0x20 && c != 0x7F) {  // a character: counted, not drawn
                e.text(q.position() - 1);
                l.p.x += l.p.hmi;
            }
        }
    }
    return true;
}

}  // namespace merida::druckbild
