// The commands that compute with their fields: circles and arcs, text size and text
// direction. Each reads its fields as numbers and writes the results back into them
// (or, for the chord polygon of the file dialect, sends the lines itself).
#pragma once

#include "drivers/plotter/command.h"

namespace merida::plotter {

// (xc + r cos a, yc + r sin a), a in degrees.
struct Point {
    double x, y;
};
Point pointOnCircle(double xc, double yc, double r, double degrees);

// Chord angle of the polygon: 15 degrees up to radius 400, 10 up to 2000, 5 beyond.
double chordAngle(double radius);

// 'k' and 'b' of the file dialect: "PU x,y PD;", "PA x,y;" for each corner, all sent
// at once, and "PA x,y PU;" at the end angle left in the line buffer.
void chordPolygon(Command& cmd);

// 'b' of the device-arc dialects: fields 1-5 become centre, start point and sweep.
void arcStartAndSweep(Command& cmd);

// 'b' of PostScript: fields 4 and 5 become whole degrees.
void postscriptArcAngles(Command& cmd);

// 'g': height (field 1 / 400) and width (field 2 / 600); 'n': run and rise in tenths.
void textSize(Command& cmd);
void textDirection(Command& cmd);

}  // namespace merida::plotter
