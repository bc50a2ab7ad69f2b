// The HPGL reader: plotter instructions of two letters (either case) and their numbers,
// as our four HPGL drivers write them (the upper-case file dialect with ";" after each
// instruction, the lower-case dialects that run one instruction into the next, the
// pen plotter's device control, HP-GL/2 between ESC % # B and ESC % # A of a PCL job)
// and as other programs do. Each instruction it draws or obeys is one row of kTable;
// the others are named once and skipped.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/druckbild/drawing.h"

namespace merida::druckbild {
namespace {

constexpr double kFileStep = 0.025;    // mm per unit of upper-case HPGL (hpglfile, other programs)
constexpr double kPortStep = 0.02488;  // mm per unit of the port drivers (hpglplot, hpglhl8, hpgllj)
constexpr double kLargestNumber = 1 << 30;
constexpr std::size_t kLongestLabel = 4096;

struct Hpgl {
    Reader::State& z;
    DrawingRead& r;
    DrawingBuilder b;
    bool inPcl;
    double step = kFileStep;
    bool stepKnown = false;
    // the plotter's state, as IN leaves it
    double p1x = 603, p1y = 521, p2x = 10603, p2y = 7721;  // scaling points, plotter units
    bool scaled = false;
    double sx0 = 0, sx1 = 1, sy0 = 0, sy1 = 1;  // SC: user units at P1 and P2
    double x = 0, y = 0;                        // the pen, plotter units
    bool down = false, relative = false;
    int pen = 1;
    double widths[9] = {};
    bool round = true;
    int pattern = 0;        // 0: solid
    double patternLength = 4;  // percent of the P1-P2 diagonal
    bool penChanged = true;
    double charWidth = 0.187, charHeight = 0.269;  // cm
    double run = 1, rise = 0;
    char terminator = 3;
    std::uint64_t commandAt = 0;
    std::string name;  // the instruction being read, upper case
    bool done = false;

    Hpgl(Reader::State& s, DrawingRead& d, bool pcl) : z(s), r(d), b(d.drawing), inPcl(pcl) { initialise(); }

    void initialise() {
        p1x = 603, p1y = 521, p2x = 10603, p2y = 7721;
        x = y = 0;
        down = false;
        defaults();
        b.moveTo(0, 0);
    }
    void defaults() {
        scaled = false;
        relative = false;
        std::copy(std::begin(kPenWidths), std::end(kPenWidths), widths);
        round = true;
        pattern = 0;
        patternLength = 4;
        charWidth = 0.187, charHeight = 0.269;
        run = 1, rise = 0;
        terminator = 3;
        penChanged = true;
    }

    Source& q() { return z.q; }
    void fail(const std::string& what) {
        if (r.error.empty()) r.error = "Byte " + std::to_string(commandAt) + ": " + name + ": " + what;
        done = true;
    }
    void endsEarly() {
        if (r.error.empty())
            r.error = "Byte " + std::to_string(q().position()) + ": " + name +
                      ": die Ausgabe endet mitten im Befehl";
        r.cutOff = true;
        done = true;
    }

    // ---- numbers -----------------------------------------------------------------
    void separators() {
        while (q().peek() == ' ' || q().peek() == ',' || q().peek() == '\r' || q().peek() == '\n' || q().peek() == '\t') q().take();
    }
    // The next parameter, if one follows; a malformed one ends the drawing with its byte.
    bool number(double& v) {
        separators();
        int c = q().peek();
        if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return false;
        std::uint64_t at = q().position();
        int first = c;
        bool minus = c == '-';
        if (c == '-' || c == '+') q().take();
        double whole = 0, fraction = 0, scale = 1;
        bool digits = false;
        while ((c = q().peek()) >= '0' && c <= '9') {
            q().take();
            if (whole < 1e12) whole = whole * 10 + (c - '0');
            digits = true;
        }
        if (c == '.') {
            q().take();
            while ((c = q().peek()) >= '0' && c <= '9') {
                q().take();
                if (scale > 1e-12) fraction += (c - '0') * (scale /= 10);
                digits = true;
            }
        }
        if (!digits) {
            if (c < 0) return endsEarly(), false;
            commandAt = at;
            fail(byteName(first) + " ohne Ziffern ist keine Zahl");
            return false;
        }
        v = (whole + fraction) * (minus ? -1 : 1);
        if (std::abs(v) > kLargestNumber) {
            commandAt = at;
            return fail("die Zahl " + std::to_string(static_cast<long long>(v)) + " liegt außerhalb des Bereichs von HPGL"), false;
        }
        return true;
    }
    // Two numbers, or none; one alone is a fault.
    bool pair(double& a, double& c) {
        if (!number(a)) return false;
        if (!number(c)) {
            if (!done) fail("eine Koordinate ohne die zweite");
            return false;
        }
        return true;
    }

    // ---- the sheet ---------------------------------------------------------------
    // User units (SC) to plotter units.
    double ux(double v) const { return scaled && sx1 != sx0 ? p1x + (v - sx0) * (p2x - p1x) / (sx1 - sx0) : v; }
    double uy(double v) const { return scaled && sy1 != sy0 ? p1y + (v - sy0) * (p2y - p1y) / (sy1 - sy0) : v; }
    double mm(double v) const { return v * step; }
    void setPen() {
        if (!penChanged) return;
        penChanged = false;
        Pen p;
        p.width = widths[std::clamp(pen, 1, 8)];
        p.round = round;
        if (pattern > 0) {
            double diagonal = std::hypot(p2x - p1x, p2y - p1y) * step;
            p.dashes = patternDashes(pattern, patternLength / 100 * diagonal);
        }
        b.pen(p);
    }
    void go(double nx, double ny) {
        if (down && pen > 0) {
            setPen();
            b.lineTo(mm(nx), mm(ny));
        } else {
            b.moveTo(mm(nx), mm(ny));
        }
        x = nx;
        y = ny;
    }
    // The points of PU, PD, PA, PR; false when there were none.
    bool points() {
        double a, c;
        bool any = false;
        while (pair(a, c)) {
            any = true;
            if (relative) go(x + ux(a) - ux(0), y + uy(c) - uy(0));
            else go(ux(a), uy(c));
        }
        return any;
    }
    void arc(double cx, double cy, double sweepDegrees) {
        double radius = std::hypot(x - cx, y - cy);
        double a0 = std::atan2(y - cy, x - cx), sweep = sweepDegrees * std::numbers::pi / 180;
        double ex = cx + radius * std::cos(a0 + sweep), ey = cy + radius * std::sin(a0 + sweep);
        if (down && pen > 0 && radius > 0) {
            setPen();
            b.arc(mm(cx), mm(cy), mm(radius), a0, std::clamp(sweep, -2 * std::numbers::pi, 2 * std::numbers::pi));
        } else {
            b.moveTo(mm(ex), mm(ey));
        }
        x = ex;
        y = ey;
    }
    void label(const std::string& text) {
        double h = charHeight * 10, w = charWidth * 10 * 1.5;  // cm to mm; a character cell is 1.5 widths
        double angle = std::atan2(rise, run);
        if (pen > 0 && !text.empty()) b.label(Label{mm(x), mm(y), h, w, angle, text});
        double n = static_cast<double>(text.size());
        x += n * w / step * std::cos(angle);  // the pen moves on, lifted, behind the text
        y += n * w / step * std::sin(angle);
        b.moveTo(mm(x), mm(y));
    }
};

// ---- the instructions --------------------------------------------------------------

void in(Hpgl& h) { h.initialise(); }
void df(Hpgl& h) { h.defaults(); }
void pu(Hpgl& h) {
    h.down = false;
    h.b.lift();
    h.points();
}
void pd(Hpgl& h) {
    h.down = true;
    if (!h.points() && !h.done) h.go(h.x, h.y);  // the pen set down where it is: a dot
}
void pa(Hpgl& h) {
    h.relative = false;
    h.points();
}
void pr(Hpgl& h) {
    h.relative = true;
    h.points();
}
void sc(Hpgl& h) {
    double v[4];
    int n = 0;
    while (n < 4 && h.number(v[n])) ++n;
    if (h.done) return;
    if (n == 0) {
        h.scaled = false;
        return;
    }
    if (n < 4) return h.fail("SC braucht vier Zahlen oder keine");
    h.scaled = true;
    h.sx0 = v[0], h.sx1 = v[1], h.sy0 = v[2], h.sy1 = v[3];
}
void ip(Hpgl& h) {
    double v[4];
    int n = 0;
    while (n < 4 && h.number(v[n])) ++n;
    if (h.done) return;
    if (n == 0) {
        h.p1x = 603, h.p1y = 521, h.p2x = 10603, h.p2y = 7721;
    } else if (n == 2) {
        h.p2x += v[0] - h.p1x, h.p2y += v[1] - h.p1y;
        h.p1x = v[0], h.p1y = v[1];
    } else if (n == 4) {
        h.p1x = v[0], h.p1y = v[1], h.p2x = v[2], h.p2y = v[3];
    } else {
        return h.fail("IP braucht zwei, vier oder keine Zahlen");
    }
    h.penChanged = true;
}
void ci(Hpgl& h) {
    double radius, chord;
    if (!h.number(radius)) {
        if (!h.done) h.fail("der Kreis hat keinen Radius");
        return;
    }
    h.number(chord);
    radius = std::abs(h.ux(radius) - h.ux(0));
    if (h.pen > 0 && radius > 0) {
        h.setPen();
        h.b.arc(h.mm(h.x), h.mm(h.y), h.mm(radius), 0, 2 * std::numbers::pi);
    }
    h.b.moveTo(h.mm(h.x), h.mm(h.y));  // the pen comes back to the centre, lifted
}
void aa(Hpgl& h) {
    double cx, cy, sweep, chord;
    if (!h.pair(cx, cy) || !h.number(sweep)) {
        if (!h.done) h.fail("der Bogen braucht Mittelpunkt und Winkel");
        return;
    }
    h.number(chord);
    h.arc(h.ux(cx), h.uy(cy), sweep);
}
void ar(Hpgl& h) {
    double cx, cy, sweep, chord;
    if (!h.pair(cx, cy) || !h.number(sweep)) {
        if (!h.done) h.fail("der Bogen braucht Mittelpunkt und Winkel");
        return;
    }
    h.number(chord);
    h.arc(h.x + h.ux(cx) - h.ux(0), h.y + h.uy(cy) - h.uy(0), sweep);
}
void lt(Hpgl& h) {
    double n, length;
    h.penChanged = true;
    if (!h.number(n)) {
        h.pattern = 0;
        return;
    }
    if (h.number(length)) h.patternLength = std::abs(length);
    else h.patternLength = 4;
    int k = static_cast<int>(std::abs(n));
    if (n < 0) h.z.note("LT-", "HPGL: LT mit negativer Nummer (anpassende Muster) wird als festes Muster gezeichnet");
    if (k == 0 || k > 8) {
        h.z.note("LT" + std::to_string(k), "HPGL: LT " + std::to_string(k) + " wird durchgezogen gezeichnet");
        k = 0;
    }
    h.pattern = k;
}
void sp(Hpgl& h) {
    double n = 0;
    h.number(n);
    h.pen = static_cast<int>(std::clamp(n, 0.0, 255.0));
    h.penChanged = true;
}
void pw(Hpgl& h) {
    double w = 0.35, n;
    h.number(w);
    w = std::clamp(w, 0.0, 20.0);
    if (h.number(n)) {
        if (n >= 1 && n <= 8) h.widths[static_cast<int>(n)] = w;
    } else {
        std::fill(std::begin(h.widths), std::end(h.widths), w);
    }
    h.penChanged = true;
}
void la(Hpgl& h) {
    double kind, value;
    while (h.pair(kind, value))
        if (kind == 1) h.round = value == 4;
    h.penChanged = true;
}
void si(Hpgl& h) {
    double w, hh;
    if (h.pair(w, hh)) {
        h.charWidth = std::abs(w);
        h.charHeight = std::abs(hh);
    } else if (!h.done) {
        h.charWidth = 0.187, h.charHeight = 0.269;
    }
}
void sr(Hpgl& h) {
    double w, hh;
    if (h.pair(w, hh)) {
        h.charWidth = std::abs(w) / 100 * std::abs(h.p2x - h.p1x) * h.step / 10;
        h.charHeight = std::abs(hh) / 100 * std::abs(h.p2y - h.p1y) * h.step / 10;
    }
}
void di(Hpgl& h) {
    double a, c;
    if (h.pair(a, c) && (a != 0 || c != 0)) {
        h.run = a;
        h.rise = c;
    } else if (!h.done) {
        h.run = 1, h.rise = 0;
    }
}
void dt(Hpgl& h) {
    int c = h.q().take();
    if (c < 0) return h.endsEarly();
    h.terminator = static_cast<char>(c);
}
void lb(Hpgl& h) {
    std::string text;
    for (;;) {
        int c = h.q().take();
        if (c < 0) return h.endsEarly();
        if (c == static_cast<unsigned char>(h.terminator)) break;
        if (text.size() >= kLongestLabel) return h.fail("ein Text von mehr als " + std::to_string(kLongestLabel) + " Zeichen (fehlt das Ende, ETX?)");
        if (c >= 0x20) text += static_cast<char>(c);
    }
    h.label(text);
}
// Instructions that change nothing on the sheet: their numbers are read and dropped.
void nothing(Hpgl& h) {
    double v;
    while (h.number(v)) {
    }
}
// Text kept in the plotter, not drawn: up to the label terminator.
void bl(Hpgl& h) {
    for (std::size_t k = 0;; ++k) {
        int c = h.q().take();
        if (c < 0) return h.endsEarly();
        if (c == static_cast<unsigned char>(h.terminator)) return;
        if (k >= kLongestLabel) return h.fail("ein Text von mehr als " + std::to_string(kLongestLabel) + " Zeichen (fehlt das Ende, ETX?)");
    }
}
// Symbol mode: one character, or none; the symbols are not drawn.
void sm(Hpgl& h) {
    int c = h.q().peek();
    if (c > 0x20 && c != ';' && c != 0x1B) {
        h.q().take();
        h.z.note("HPGL SM", "HPGL: SM (Symbole an den Punkten) wird übersprungen, zuerst an Byte " + std::to_string(h.commandAt));
    }
}
// Edge rectangle from the pen to a corner (EA absolute, ER relative); the pen stays.
void rectangle(Hpgl& h, bool relative) {
    double a, c;
    if (!h.pair(a, c)) {
        if (!h.done) h.fail("das Rechteck braucht eine Ecke");
        return;
    }
    double x0 = h.x, y0 = h.y;
    double x1 = relative ? x0 + h.ux(a) - h.ux(0) : h.ux(a), y1 = relative ? y0 + h.uy(c) - h.uy(0) : h.uy(c);
    if (h.pen > 0) {
        h.setPen();
        h.b.lift();
        h.b.moveTo(h.mm(x0), h.mm(y0));
        h.b.lineTo(h.mm(x1), h.mm(y0));
        h.b.lineTo(h.mm(x1), h.mm(y1));
        h.b.lineTo(h.mm(x0), h.mm(y1));
        h.b.lineTo(h.mm(x0), h.mm(y0));
        h.b.lift();
    }
}
void ea(Hpgl& h) { rectangle(h, false); }
void er(Hpgl& h) { rectangle(h, true); }
// A page advance: the drawing ends here.
void pg(Hpgl& h) {
    nothing(h);
    h.done = true;
}

struct Instruction {
    char name[3];
    void (*run)(Hpgl&);
};
constexpr Instruction kTable[] = {
    {"IN", in},      // initialise
    {"DF", df},      // default settings
    {"PU", pu},      // pen up, to the points
    {"PD", pd},      // pen down, through the points
    {"PA", pa},      // absolute points
    {"PR", pr},      // relative points
    {"CI", ci},      // circle about the pen
    {"EA", ea},      // edge of a rectangle to an absolute corner
    {"ER", er},      // edge of a rectangle to a relative corner
    {"AA", aa},      // arc about an absolute centre
    {"AR", ar},      // arc about a relative centre
    {"SC", sc},      // user units to P1 and P2 (none: plotter units)
    {"IP", ip},      // scaling points P1, P2
    {"LT", lt},      // line type: pattern, length in percent of P1-P2
    {"SP", sp},      // select pen (0: no pen)
    {"PW", pw},      // pen width, mm
    {"LA", la},      // line ends and joins
    {"SI", si},      // character size, cm
    {"SR", sr},      // character size, percent of P1-P2
    {"DI", di},      // label direction
    {"DR", di},      // label direction, relative (drawn as absolute)
    {"DT", dt},      // label terminator
    {"LB", lb},      // label
    {"PG", pg},      // page advance
    {"BL", bl},      // buffered label (kept, not drawn)
    {"WD", bl},      // text for the plotter's display
    {"SM", sm},      // symbol mode (its symbols are named, not drawn)
    {"VS", nothing}, // pen speed
    {"VA", nothing}, // adaptive speed
    {"FS", nothing}, // pen force
    {"AS", nothing}, // acceleration
    {"CS", nothing}, // character sets
    {"CA", nothing},
    {"SS", nothing},
    {"SA", nothing},
    {"LO", nothing}, // label origin (drawn from the lower left)
    {"ES", nothing}, // extra space
    {"EX", nothing}, // the HL-8's exit from HPGL
    {"GL", nothing}, // the HL-8's entry into HPGL
    {"BP", nothing}, // begin plot
    {"PS", nothing}, // plot size
    {"RO", nothing}, // rotation (not turned)
    {"NP", nothing}, // number of pens
    {"OI", nothing}, // output requests: nothing to draw
    {"OP", nothing},
    {"OS", nothing},
    {"OE", nothing},
    {"OH", nothing},
};

// Skips a quoted string of a parameter (HP-GL/2 comments and names).
void quoted(Hpgl& h) {
    h.q().take();
    while (!h.q().atEnd() && h.q().peek() != '"') h.q().take();
    if (h.q().atEnd()) return h.endsEarly();
    h.q().take();
}

// ESC at the reading position inside the drawing: device control of a pen plotter is
// skipped; the end of HP-GL/2 or a printer's bytes end the drawing.
void escape(Hpgl& h) {
    Source& q = h.q();
    if (q.peek(1) == '.') {  // ESC . letter [parameters ;... :]
        q.take(), q.take();
        int c = q.take();
        if (c < 0) return h.endsEarly();
        if (std::string_view("@HIMNST").find(static_cast<char>(c)) != std::string_view::npos) {
            for (int k = 0; k < 64 && !q.atEnd() && q.peek() != ':' && q.peek() != 0x1B; ++k) q.take();
            if (q.peek() == ':') q.take();
        }
        return;
    }
    if (q.peek(1) == '\r') {  // the HL-8's switch into HPGL: ESC CR, then "GL"
        q.take(), q.take();
        return;
    }
    if (h.inPcl && q.peek(1) == '%') {  // ESC % # A: back to PCL
        std::size_t k = 2;
        while (k < 12 && (q.peek(k) == '-' || (q.peek(k) >= '0' && q.peek(k) <= '9'))) ++k;
        if (q.peek(k) == 'A' || q.peek(k) == 'a') {
            q.take(k + 1);
            if (q.follows("\033E")) q.take(2);
            h.done = true;
            return;
        }
    }
    if (h.inPcl && q.follows("\033E")) q.take(2);
    h.done = true;  // a printer's bytes: the next page
}

}  // namespace

void readHpgl(Reader::State& z, DrawingRead& r, bool inPcl) {
    Source& q = z.q;
    r.drawing.kind = inPcl ? Kind::Hpgl2 : Kind::Hpgl;
    if (inPcl) {  // the PCL before the drawing: resets, the job, the orientation; up to ESC % # B
        bool landscape = false;
        while (!q.atEnd()) {
            int c = q.take();
            if (c != 0x1B) continue;
            if (q.follows("&l")) {
                q.take(2);
                std::string v;
                while (q.peek() >= '0' && q.peek() <= '9' && v.size() < 8) v += static_cast<char>(q.take());
                if (q.peek() == 'O' || q.peek() == 'o') landscape = v == "1" || v == "3";
                continue;
            }
            if (q.peek() == '%') {
                std::size_t k = 1;
                while (k < 12 && (q.peek(k) == '-' || (q.peek(k) >= '0' && q.peek(k) <= '9'))) ++k;
                if (q.peek(k) == 'B' || q.peek(k) == 'b') {
                    q.take(k + 1);
                    break;
                }
            }
        }
        if (!landscape) std::swap(r.drawing.sheetWidth, r.drawing.sheetHeight);
    }
    Hpgl h(z, r, inPcl);
    // the port drivers' drawings begin with a device's own control (ESC . of the pen
    // plotter, ESC CR of the HL-8) or inside PCL; other drawings tell by their case
    if (inPcl || q.peek() == 0x1B) {
        h.step = kPortStep;
        h.stepKnown = true;
    }
    while (!h.done) {
        int c = q.peek();
        if (c < 0) break;
        if (c == ';' || c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t' || c == 0) {
            q.take();
            continue;
        }
        if (c == 0x0C) {  // FF: the sheet is out
            q.take();
            break;
        }
        if (c == 0x1B) {
            escape(h);
            continue;
        }
        h.commandAt = q.position();
        if (c == '"') {
            quoted(h);
            continue;
        }
        int second = q.peek(1);
        auto isLetter = [](int k) { return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'); };
        if (!isLetter(c) || !isLetter(second)) {
            if (isLetter(c) && second < 0) {
                h.name = std::string(1, static_cast<char>(c));
                h.endsEarly();
                break;
            }
            std::uint64_t at = q.position() + (isLetter(c) ? 1 : 0);
            if (r.error.empty())
                r.error = "Byte " + std::to_string(at) + ": " + byteName(isLetter(c) ? second : c) +
                          " ist kein HPGL-Befehl (" + (h.name.empty() ? "am Anfang" : "nach " + h.name) + ")";
            break;
        }
        q.take(2);
        if (!h.stepKnown) {  // the port drivers write lower case, in their own step
            h.step = c >= 'a' ? kPortStep : kFileStep;
            h.stepKnown = true;
        }
        h.name = {static_cast<char>(c & ~0x20), static_cast<char>(second & ~0x20)};
        const Instruction* found = nullptr;
        for (const Instruction& k : kTable)
            if (h.name == k.name) found = &k;
        if (found) {
            found->run(h);
        } else {
            z.note("HPGL " + h.name, "HPGL: " + h.name + " wird übersprungen (nicht gezeichnet), zuerst an Byte " +
                                         std::to_string(h.commandAt));
            nothing(h);
        }
        if (q.peek() == '"') quoted(h);
        if (h.b.full() && r.error.empty()) h.fail("die Zeichnung hat mehr Striche oder Texte, als ein Blatt zeigen kann");
    }
    if (!r.error.empty() && !r.cutOff) {
        // the rest of a drawing that could not be read runs to the next printer command
        while (!q.atEnd() && q.peek() != 0x1B) q.take();
    }
}

}  // namespace merida::druckbild
