// HPGL for the four HPGL drivers: each command is one line built from the constant
// pieces of the driver's dialect and the command's fields; circles and arcs, size and
// direction compute their fields first (circles.cpp).
#include "drivers/plotter/hpgl.h"

#include <array>

#include "drivers/plotter/circles.h"
#include "drivers/plotter/plotter.h"

namespace merida::plotter {

namespace {
constexpr std::string_view kCommonInit = "IN;SC;IP 603,521,10603,7721;";
}

const HpglDialect kHpglPlot{
    "\033.(;\033.I81;;17:\033.N;19:IN;SC;IP 603,521,10603,7721;",
    "pu 0,0 sp;", "vs ", "pu ", "pd", "sp", "lt", "si", "di", "pu", "lb",
    CircleStyle::DeviceArc, PenStyle::Select};

const HpglDialect kHpglFile{
    kCommonInit,
    "PU 0,0 SP;", "VS", "PU", "PD", "SP", "LT", "SI", "DI", "PU", "LB",
    CircleStyle::Chords, PenStyle::Select};

const HpglDialect kHpglLaserJet{
    "\033E\033&l1O\033%0BIN;SC;IP 603,521,10603,7721;SP1;LA1,4,2,4;PW.1;",
    "\033%0A\033E", "vs ", "pu ", "pd", "sp", "lt", "si", "di", "pu", "lb",
    CircleStyle::DeviceArc, PenStyle::Width};

const HpglDialect kHpglHl8{
    "\033\rGLIN;SC;IP 603,521,10603,7721;",
    "pu 0,0 sp ex \f", "vs ", "pu ", "pd", "sp", "lt", "si", "di", "pu", "lb",
    CircleStyle::DeviceArc, PenStyle::Select};

namespace {
// Line-type patterns after "lt", by "0" to "7".
constexpr std::array<std::string_view, 8> kLineTypes = {
    " ", " 1,0.5 ", " 4,2.2 ", " 2,1 ", " 4 ", " 3,1.8", " 3,2.8", " 5,3.5 "};

// hpgllj pen widths, by pen "1" to "8".
constexpr std::array<std::string_view, 8> kPenWidths = {
    "PW.1;", "PW.3;", "PW.5;", "PW.7;", "PW1;", "PW1.2;", "PW1.5;", "PW2;"};

// a f1 "," f2 ";" and the like.
void pair(Line& line, std::string_view a, std::string_view x, std::string_view y, std::string_view end) {
    line.append(a);
    line.append(x);
    line.push(',');
    line.append(y);
    line.append(end);
}

int digitIndex(std::string_view field, std::size_t at, char first, char last) {
    if (field.size() <= at || field[at] < first || field[at] > last) return -1;
    return field[at] - first;
}
// a f1 ";": speed and pen.
void single(Line& line, std::string_view a, std::string_view x) {
    line.append(a);
    line.append(x);
    line.push(';');
}

// 'k': the circle as chords, or the device's own circle.
void circle(const HpglDialect& d, Command& cmd) {
    if (d.circles == CircleStyle::Chords) {
        chordPolygon(cmd);
        return;
    }
    pair(cmd.line, "pu ", cmd.f(1), cmd.f(2), " ci");
    single(cmd.line, "", cmd.f(3));
}

// 'b': the arc as chords, or the device's own arc from its start point.
void arc(const HpglDialect& d, Command& cmd) {
    if (d.circles == CircleStyle::Chords) {
        chordPolygon(cmd);
        return;
    }
    arcStartAndSweep(cmd);
    pair(cmd.line, "pu ", cmd.f(3), cmd.f(4), " pd aa");
    pair(cmd.line, "", cmd.f(1), cmd.f(2), ",");
    single(cmd.line, "", cmd.f(5));
}

// 's': the line type "0" to "7"; anything else sends nothing.
void lineType(const HpglDialect& d, Command& cmd) {
    if (int k = digitIndex(cmd.f(1), 0, '0', '7'); k >= 0) {
        cmd.line.append(d.lineType);
        cmd.line.append(kLineTypes[static_cast<std::size_t>(k)]);
    }
}

// 'p': the pen, selected, or for hpgllj its width by the pen's second character.
void pen(const HpglDialect& d, Command& cmd) {
    if (d.pens == PenStyle::Select) {
        single(cmd.line, d.pen, cmd.f(1));
        return;
    }
    if (int k = digitIndex(cmd.f(1), 1, '1', '8'); k >= 0) cmd.line.append(kPenWidths[static_cast<std::size_t>(k)]);
}

// 't': the label at its point, fields 3 to 6 as the text.
void label(const HpglDialect& d, Command& cmd) {
    pair(cmd.line, d.labelMove, cmd.f(1), cmd.f(2), d.label);
    for (int n = 3; n <= 6; ++n) cmd.line.append(cmd.f(n));
    cmd.line.append("\003;");
}
}  // namespace

void hpglCommand(const HpglDialect& d, Command& cmd) {
    Line& line = cmd.line;
    switch (cmd.letter) {
    case 'i': line.append(d.init); break;
    case 'h': line.append(d.home); break;
    case 'v': single(line, d.speed, cmd.f(1)); break;
    case 'm': pair(line, d.move, cmd.f(1), cmd.f(2), ";"); break;
    case 'l': pair(line, d.draw, cmd.f(1), cmd.f(2), ";"); break;
    case 'k': circle(d, cmd); break;
    case 'b': arc(d, cmd); break;
    case 's': lineType(d, cmd); break;
    case 'p': pen(d, cmd); break;
    case 'g':
        textSize(cmd);
        pair(line, d.size, cmd.f(2), cmd.f(1), ";");
        break;
    case 'n':
        textDirection(cmd);
        pair(line, d.direction, cmd.f(1), cmd.f(2), ";");
        break;
    case 't': label(d, cmd); break;
    default: break;
    }
}

}  // namespace merida::plotter
