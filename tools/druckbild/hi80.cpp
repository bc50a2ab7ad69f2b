// The HI-80 reader: the A4 plotter's commands of two lower-case letters and decimal
// numbers apart by blanks, each ended by CR (LF after it is dropped), in steps of
// 0.1 mm from the sheet's lower left corner. Each command it obeys is one row of kTable.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/druckbild/drawing.h"

namespace merida::druckbild {
namespace {

constexpr double kStep = 0.1;  // mm
constexpr double kLargestNumber = 1 << 30;

// The line types 1 to 6 as the plotters' fixed patterns (patternDashes), the patterns our
// driver pairs them with; pens draw with kPenWidths.
constexpr int kPatterns[7] = {0, 2, 6, 1, 3, 4, 5};

struct Hi80 {
    Reader::State& z;
    DrawingRead& r;
    DrawingBuilder b;
    double x = 0, y = 0;
    int pen = 1, type = 0;
    double length = 60;  // lp, 0.1 mm
    bool penChanged = true;
    std::uint64_t commandAt = 0;
    std::string name;
    double v[6] = {};
    int count = 0;
    bool done = false;

    Hi80(Reader::State& s, DrawingRead& d) : z(s), r(d), b(d.drawing) {}
    void fail(const std::string& what) {
        if (r.error.empty()) r.error = "Byte " + std::to_string(commandAt) + ": " + name + ": " + what;
        done = true;
    }
    void setPen() {
        if (!penChanged) return;
        penChanged = false;
        Pen p;
        p.width = kPenWidths[std::clamp(pen, 1, 8)];
        p.dashes = patternDashes(kPatterns[type], length * kStep);
        b.pen(p);
    }
    bool needs(int n) {
        if (count < n) fail("braucht " + std::to_string(n) + " Zahlen, hat " + std::to_string(count));
        return count >= n;
    }
};

void df(Hi80& h) {
    h.pen = 1, h.type = 0, h.length = 60;
    h.penChanged = true;
}
void ma(Hi80& h) {
    if (!h.needs(2)) return;
    h.x = h.v[0], h.y = h.v[1];
    h.b.moveTo(h.x * kStep, h.y * kStep);
}
void mr(Hi80& h) {
    if (!h.needs(2)) return;
    h.x += h.v[0], h.y += h.v[1];
    h.b.moveTo(h.x * kStep, h.y * kStep);
}
void da(Hi80& h) {
    if (!h.needs(2)) return;
    h.setPen();
    h.x = h.v[0], h.y = h.v[1];
    h.b.lineTo(h.x * kStep, h.y * kStep);
}
void dr(Hi80& h) {
    if (!h.needs(2)) return;
    h.setPen();
    h.x += h.v[0], h.y += h.v[1];
    h.b.lineTo(h.x * kStep, h.y * kStep);
}
// ca: an arc about (x, y) of radius r, counter-clockwise from the start angle to the end
// angle (tenths of a degree); an end below the start goes on through 0.
void ca(Hi80& h) {
    if (!h.needs(5)) return;
    double a0 = h.v[3] / 10, a1 = h.v[4] / 10;
    double sweep = a1 - a0;
    if (sweep < 0) sweep += 360 * std::ceil(-sweep / 360);
    sweep = std::min(sweep, 360.0);
    double radius = std::abs(h.v[2]);
    h.setPen();
    constexpr double k = std::numbers::pi / 180;
    if (radius > 0) h.b.arc(h.v[0] * kStep, h.v[1] * kStep, radius * kStep, a0 * k, sweep * k);
    h.x = h.v[0] + radius * std::cos((a0 + sweep) * k);
    h.y = h.v[1] + radius * std::sin((a0 + sweep) * k);
    h.b.moveTo(h.x * kStep, h.y * kStep);
}
void sp(Hi80& h) {
    h.pen = h.count > 0 ? static_cast<int>(std::clamp(h.v[0], 1.0, 8.0)) : 1;
    h.penChanged = true;
}
void lp(Hi80& h) {
    if (!h.needs(1)) return;
    h.length = std::abs(h.v[0]);
    h.penChanged = true;
}
void lt(Hi80& h) {
    int t = h.count > 0 ? static_cast<int>(h.v[0]) : 0;
    if (t < 0 || t > 6) {
        h.z.note("HI-80 lt", "HI-80: lt " + std::to_string(t) + " wird durchgezogen gezeichnet");
        t = 0;
    }
    h.type = t;
    h.penChanged = true;
}
void ho(Hi80& h) {
    h.x = h.y = 0;
    h.b.moveTo(0, 0);
}
void nothing(Hi80&) {}

struct Command {
    char name[3];
    void (*run)(Hi80&);
};
constexpr Command kTable[] = {
    {"df", df},       // defaults: pen 1, solid
    {"or", nothing},  // origin at the lower left corner
    {"si", nothing},  // character size (no text is drawn)
    {"vs", nothing},  // pen speed
    {"ma", ma},       // move absolute, pen up
    {"mr", mr},       // move relative
    {"da", da},       // draw absolute
    {"dr", dr},       // draw relative
    {"ca", ca},       // circular arc
    {"sp", sp},       // select pen
    {"lp", lp},       // pattern length, 0.1 mm
    {"lt", lt},       // line type
    {"ho", ho},       // pen home
};

}  // namespace

void readHi80(Reader::State& z, DrawingRead& r) {
    Source& q = z.q;
    r.drawing.kind = Kind::Hi80;
    Hi80 h(z, r);
    while (!h.done) {
        int c = q.peek();
        if (c < 0) break;
        if (c == '\r' || c == '\n' || c == ' ' || c == 0) {
            q.take();
            continue;
        }
        if (c == 0x1B || c == 0x0C) break;  // a printer's bytes, or the end of the sheet
        h.commandAt = q.position();
        int second = q.peek(1);
        const Command* found = nullptr;
        for (const Command& k : kTable)
            if (c == k.name[0] && second == k.name[1]) found = &k;
        if (!found) {
            if (r.error.empty())
                r.error = "Byte " + std::to_string(h.commandAt) + ": " + byteName(c) + " ist kein HI-80-Befehl" +
                          (h.name.empty() ? "" : " (nach " + h.name + ")");
            break;
        }
        q.take(2);
        h.name = found->name;
        h.count = 0;
        // blank-separated numbers up to the CR
        for (;;) {
            while (q.peek() == ' ') q.take();
            int d = q.peek();
            if (d == '\r' || d == '\n') break;
            if (d < 0) {
                if (r.error.empty()) r.error = "Byte " + std::to_string(q.position()) + ": " + h.name + ": die Ausgabe endet vor dem CR";
                r.cutOff = true;
                h.done = true;
                break;
            }
            std::uint64_t at = q.position();
            bool minus = d == '-';
            if (d == '-' || d == '+') q.take();
            double v = 0;
            bool digits = false;
            while (q.peek() >= '0' && q.peek() <= '9') {
                if (v < 1e12) v = v * 10 + (q.take() - '0');
                else q.take();
                digits = true;
            }
            if (!digits || std::abs(v) > kLargestNumber || h.count == 6) {
                h.commandAt = at;
                h.fail(!digits ? byteName(q.peek()) + " ist keine Zahl"
                               : h.count == 6 ? "mehr als sechs Zahlen"
                                              : "die Zahl liegt außerhalb des Bereichs");
                break;
            }
            h.v[h.count++] = minus ? -v : v;
        }
        if (h.done) break;
        found->run(h);
        if (h.b.full() && r.error.empty()) h.fail("die Zeichnung hat mehr Striche, als ein Blatt zeigen kann");
    }
    if (!r.error.empty() && !r.cutOff)
        while (!q.atEnd() && q.peek() != 0x1B) q.take();
}

}  // namespace merida::druckbild
