// Drawings of plotters: what the plotter readers make of a file (pen strokes and labels
// in millimetres on the sheet the plotter assumes), and how a drawing becomes dots at
// a resolution the user picks (a PDF page draws it as vectors: pdf.cpp). The readers of the languages
// are hpgl.cpp (HPGL, and HP-GL/2 inside PCL), hi80.cpp (the HI-80 command set) and
// postscript.cpp (PostScript, drawn by Ghostscript); drawingAt() tells them apart by
// the first bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tools/druckbild/reader.h"


namespace merida::druckbild {

// How a pen draws: its width, its ends and joins, and the dash pattern along a stroke
// (lengths on, off, on, ... in mm; empty: a solid line). A pen is drawn as a line width,
// always black.
struct Pen {
    double width = 0.1;          // mm
    bool round = true;           // round ends and joins (a plotter's pen); else butt ends, bevel joins
    std::vector<double> dashes;  // mm; an "on" of 0 is a dot
};

// The widths of pens 1 to 8, mm, for pens a file gives no width of its own: the widths
// our LaserJet driver gives its pens (index 0, no pen number, draws as pen 1).
constexpr double kPenWidths[9] = {0.1, 0.1, 0.3, 0.5, 0.7, 1.0, 1.2, 1.5, 2.0};

// The dashes of the plotters' fixed line pattern 1 to 8 (dots, dashes, long dashes,
// dash dot, long and short, dash and two short, dash and two dots, dash dot short dot)
// over a pattern `period` mm long; empty for 0 or another number (a solid line).
std::vector<double> patternDashes(int pattern, double period);

// One piece of a stroke: a line to (x, y), or an arc about (x, y) of radius r from
// angle a0 through the sweep (radians, counter-clockwise when positive).
struct Element {
    enum Kind : std::uint8_t { Line, Arc } kind = Line;
    double x = 0, y = 0, r = 0, a0 = 0, sweep = 0;
};

// A stroke: the pen down at (x, y), then its elements; the dash pattern runs on along it.
struct Stroke {
    double x = 0, y = 0;
    std::uint32_t pen = 0;                // into Drawing::pens
    std::size_t first = 0, count = 0;     // its elements in Drawing::elements
};

// A label: text at (x, y), the lower left of its first character, each character
// `height` tall and `advance` apart, along the direction `angle` (radians).
struct Label {
    double x = 0, y = 0, height = 0, advance = 0, angle = 0;
    std::string text;
};

// A drawing in mm, x to the right and y up from the sheet's lower left corner.
struct Drawing {
    Kind kind = Kind::Hpgl;
    double sheetWidth = 297, sheetHeight = 210;  // mm: A4 across unless the language says otherwise
    std::vector<Pen> pens;
    std::vector<Stroke> strokes;
    std::vector<Element> elements;
    std::vector<Label> labels;
};

// What the readers share: the drawing being built and the pen the next stroke takes.
class DrawingBuilder {
public:
    explicit DrawingBuilder(Drawing& d) : d_(d) {}
    // The pen of the strokes from now on; a new one ends the stroke in progress.
    void pen(const Pen& p);
    void moveTo(double x, double y);   // pen up to (x, y)
    void lift() { down_ = false; }     // pen up where it is: the next line begins a stroke
    void lineTo(double x, double y);   // pen down to (x, y)
    // An arc about (cx, cy) from angle a0 through sweep (radians); it starts where the pen
    // is when that is the arc's start, else the pen goes there first with the pen up.
    void arc(double cx, double cy, double r, double a0, double sweep);
    void label(const Label& l);
    double x() const { return x_; }
    double y() const { return y_; }
    // More pieces than a drawing may hold (then no more are taken).
    bool full() const { return full_; }

private:
    void start();
    void add(const Element& e);
    Drawing& d_;
    double x_ = 0, y_ = 0;
    bool down_ = false;        // a stroke is open at (x_, y_)
    bool havePen_ = false;
    bool full_ = false;
    std::size_t labelChars_ = 0;
};

// More pieces of strokes, labels or label characters than a drawing holds: far more
// than any sheet shows, so memory stays bounded whatever the input.
constexpr std::size_t kMaxElements = 2'000'000;  // 96 MB
constexpr std::size_t kMaxLabelChars = 1'000'000;

// The language of the drawing starting at the reading position, from its first bytes;
// Unknown (the printer readers') when none.
enum class DrawingLanguage { None, Hpgl, Hpgl2InPcl, Hi80, PostScript };
DrawingLanguage drawingAt(Source& q);

// A drawing read from the reading position to its end (the end of the input, of the
// HP-GL/2 part of a PCL job, or where a printer's bytes begin). `error` (German, with
// the byte) when the drawing could not be read whole.
struct DrawingRead {
    Drawing drawing;
    std::string error;
    bool cutOff = false;  // ended by the end of the input, inside an instruction
};
void readHpgl(Reader::State& z, DrawingRead& r, bool inPcl);
void readHi80(Reader::State& z, DrawingRead& r);

// The drawing at the reading position as a page of dots at `dpi` (the sheet whole),
// with the drawing kept beside its dots. For PostScript each page Ghostscript prints
// is one page; those after the first wait in `z.drawingPages`.
void drawingPage(Reader::State& z, DrawingLanguage language, Page& page);

// The pages of the PostScript program at the reading position, drawn by Ghostscript at
// dpi; `error` (German, with the byte) when it could not draw them all.
void postscriptPages(Reader::State& z, int dpi, std::deque<Page>& pages, std::string& error);

// What of a drawing is drawn (the sheet and kMargin about it), mm; the picture and the
// PDF leave out what lies beyond.
constexpr double kMargin = 10;
constexpr double kChordError = 0.01;  // mm: how far an arc cut into chords may stray
constexpr int kMostChords = 4096;     // per arc, whatever its size
struct Box {
    double x0, y0, x1, y1;
    bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
Box drawnArea(const Drawing& d);
// The part [t0, t1] of the segment a-b inside the box; false when none (Liang-Barsky).
bool clip(const Box& b, double ax, double ay, double bx, double by, double& t0, double& t1);
// The chords an arc of radius r through `sweep` is drawn as where the box cuts it.
int chords(double r, double sweep);

// The drawing's dots on its sheet at dpi; false when the sheet has more dots than a page may.
bool rasterise(const Drawing& d, int dpi, Page& page);

}  // namespace merida::druckbild
