// Circles, arcs, text size and direction: the few commands that read their fields as
// numbers. Results go back into the fields as formatted text.
#include "drivers/plotter/circles.h"

#include <cmath>
#include <numbers>

#include "drivers/plotter/plotter.h"

namespace merida::plotter {

Point pointOnCircle(double xc, double yc, double r, double degrees) {
    double a = degrees * std::numbers::pi / 180.0;
    return {xc + r * std::cos(a), yc + r * std::sin(a)};
}

double chordAngle(double radius) {
    if (radius > 2000) return 5;
    if (radius > 400) return 10;
    return 15;
}

namespace {
// A sweep of many turns retraces the same circle: past this many chords (ten turns at
// the finest angle) the polygon adds nothing to the drawing.
constexpr int kMaxChords = 10 * 72;

// A longer sweep skips whole turns until it fits and keeps its last partial turn, so
// the polygon still ends at its end angle with a chord no longer than the others. It
// is drawn from the start angle less its whole turns, which also keeps the steps
// moving when the angles are near the limits of the arithmetic.
void skipWholeTurns(double& a0, double& a1, double s) {
    if (!((a1 - a0) / s > kMaxChords)) return;  // also NaN: no corners at all
    double partial = std::fmod(a1 - a0, 360);
    double turns = std::floor((kMaxChords * s - partial) / 360);
    a0 = std::fmod(a0, 360);
    a1 = a0 + turns * 360 + partial;
}

void appendPoint(Line& line, std::string_view before, Point p, std::string_view after) {
    line.append(before);
    line.append(formatNumber(p.x, 6, 0).view());
    line.push(',');
    line.append(formatNumber(p.y, 6, 0).view());
    line.append(after);
}
}  // namespace

void chordPolygon(Command& cmd) {
    if (cmd.letter == 'k') {
        cmd.field(4).clear();
        cmd.field(4).append("0");
        cmd.field(5).clear();
        cmd.field(5).append("3600");
    }
    double xc = readNumber(cmd.f(1)), yc = readNumber(cmd.f(2)), r = readNumber(cmd.f(3));
    double a0 = readNumber(cmd.f(4)) / 10, a1 = readNumber(cmd.f(5)) / 10;
    double s = chordAngle(r);
    skipWholeTurns(a0, a1, s);

    Line& line = cmd.line;
    line.clear();
    appendPoint(line, "PU", pointOnCircle(xc, yc, r, a0), " PD;");
    sendNow(line.view());
    // The count is the last stop for a step too small to move a huge angle.
    int corners = 0;
    for (double a = a0 + s; a < a1 && corners < kMaxChords; a += s, ++corners) {
        line.clear();
        appendPoint(line, "PA", pointOnCircle(xc, yc, r, a), ";");
        sendNow(line.view());
    }
    line.clear();
    appendPoint(line, "PA", pointOnCircle(xc, yc, r, a1), " PU;");
}

void arcStartAndSweep(Command& cmd) {
    double xc = readNumber(cmd.f(1)), yc = readNumber(cmd.f(2)), r = readNumber(cmd.f(3));
    double a0 = readNumber(cmd.f(4)) / 10, a1 = readNumber(cmd.f(5)) / 10;
    Point start = pointOnCircle(xc, yc, r, a0);
    cmd.field(1) = formatNumber(xc, 6, 0);
    cmd.field(2) = formatNumber(yc, 6, 0);
    cmd.field(3) = formatNumber(start.x, 6, 0);
    cmd.field(4) = formatNumber(start.y, 6, 0);
    cmd.field(5) = formatNumber(a1 - a0, 4, 0);
}

void postscriptArcAngles(Command& cmd) {
    cmd.field(4) = formatNumber(readNumber(cmd.f(4)) / 10, 5, 0);
    cmd.field(5) = formatNumber(readNumber(cmd.f(5)) / 10, 5, 0);
}

void textSize(Command& cmd) {
    cmd.field(1) = formatNumber(readNumber(cmd.f(1)) / 400, 10, 2);
    cmd.field(2) = formatNumber(readNumber(cmd.f(2)) / 600, 10, 2);
}

void textDirection(Command& cmd) {
    cmd.field(1) = formatNumber(readNumber(cmd.f(1)) / 10, 5, 1);
    cmd.field(2) = formatNumber(readNumber(cmd.f(2)) / 10, 5, 1);
}

}  // namespace merida::plotter
