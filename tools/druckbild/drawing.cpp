// The room of drawings: the builder the plotter readers fill, the language a drawing is
// in from its first bytes, and the drawing painted through cairo: into dots at the
// user's resolution (a 1-bit image, no smoothing) or as vectors on a PDF page.
#include "tools/druckbild/drawing.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace merida::druckbild {

void DrawingBuilder::pen(const Pen& p) {
    down_ = false;
    d_.pens.push_back(p);
    havePen_ = true;
}

void DrawingBuilder::start() {
    if (down_) return;
    if (!havePen_) pen(Pen{});
    d_.strokes.push_back(Stroke{x_, y_, static_cast<std::uint32_t>(d_.pens.size() - 1), d_.elements.size(), 0});
    down_ = true;
}

void DrawingBuilder::add(const Element& e) {
    if (d_.elements.size() >= kMaxElements) {
        full_ = true;
        return;
    }
    start();
    d_.elements.push_back(e);
    ++d_.strokes.back().count;
}

void DrawingBuilder::moveTo(double x, double y) {
    if (x != x_ || y != y_) down_ = false;
    x_ = x;
    y_ = y;
}

void DrawingBuilder::lineTo(double x, double y) {
    add(Element{Element::Line, x, y, 0, 0, 0});
    x_ = x;
    y_ = y;
}

void DrawingBuilder::arc(double cx, double cy, double r, double a0, double sweep) {
    moveTo(cx + r * std::cos(a0), cy + r * std::sin(a0));
    add(Element{Element::Arc, cx, cy, r, a0, sweep});
    x_ = cx + r * std::cos(a0 + sweep);
    y_ = cy + r * std::sin(a0 + sweep);
}

void DrawingBuilder::label(const Label& l) {
    if (d_.labels.size() >= kMaxElements || labelChars_ + l.text.size() > kMaxLabelChars) {
        full_ = true;
        return;
    }
    labelChars_ += l.text.size();
    d_.labels.push_back(l);
}

namespace {

// ---- first bytes -------------------------------------------------------------------

bool letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Instructions a drawing begins with (either case), as two letters.
constexpr const char* kFirstHpgl[] = {"IN", "DF", "SC", "IP", "PU", "PD", "PA", "SP", "LT", "VS", "CO", "BP", "PS", "RO"};
// The HI-80's commands, lower case, each ended by CR.
constexpr const char* kHi80[] = {"df", "or", "si", "ma", "da", "ca", "sp", "lp", "lt", "vs", "ho", "mr", "dr"};

bool firstHpgl(Source& q, std::size_t k) {
    int a = q.peek(k), b = q.peek(k + 1);
    if (!letter(a) || !letter(b) || (a < 'a') != (b < 'a')) return false;  // "IN", "in", not "In" of a text
    bool found = false;
    for (const char* n : kFirstHpgl) found = found || (upper(a) == n[0] && upper(b) == n[1]);
    if (!found) return false;
    int c = q.peek(k + 2);
    // what follows an instruction's name: its end, a number, a separator or the next name
    return c < 0 || c == ';' || c == ' ' || c == ',' || c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9') ||
           c == '\r' || c == '\n';
}

bool hi80Line(Source& q) {
    int a = q.peek(0), b = q.peek(1);
    bool found = false;
    for (const char* n : kHi80) found = found || (a == n[0] && b == n[1]);
    if (!found) return false;
    // parameters (digits, blanks, signs) up to the CR that ends every HI-80 command
    for (std::size_t k = 2; k < 40; ++k) {
        int c = q.peek(k);
        if (c == '\r') return true;
        if (!(c == ' ' || c == '-' || c == '+' || (c >= '0' && c <= '9'))) return false;
    }
    return false;
}

}  // namespace

DrawingLanguage drawingAt(Source& q) {
    if (q.follows("%!") || q.follows("% POSTSCRIPT") || q.follows("\x04%!")) return DrawingLanguage::PostScript;
    if (hi80Line(q)) return DrawingLanguage::Hi80;
    // a pen plotter's device control (ESC . ...) or the HL-8's switch into HPGL (ESC CR GL)
    if (q.follows("\033.") || q.follows("\033\rGL") || q.follows("\033\rgl")) return DrawingLanguage::Hpgl;
    if (firstHpgl(q, 0)) return DrawingLanguage::Hpgl;
    // PCL that switches to HP-GL/2 before anything else: resets, the job language, page
    // settings (ESC & l ...), then ESC % # B
    std::size_t k = 0;
    while (k < 1024) {
        int c = q.peek(k);
        if (c == '\r' || c == '\n') {
            ++k;
        } else if (c == 0x1B && q.peek(k + 1) == 'E') {
            k += 2;
        } else if (c == '@' && q.peek(k + 1) == 'P') {  // @PJL ... line
            while (k < 1024 && q.peek(k) >= 0 && q.peek(k) != '\n') ++k;
        } else if (c == 0x1B && (q.peek(k + 1) == '%' || q.peek(k + 1) == '&')) {
            std::size_t j = k + 2;
            if (q.peek(k + 1) == '&') ++j;  // the group character
            while (j < k + 24 && (q.peek(j) == '-' || q.peek(j) == '+' || (q.peek(j) >= '0' && q.peek(j) <= '9'))) ++j;
            int end = q.peek(j);
            if (q.peek(k + 1) == '%' && (end == 'B' || end == 'b')) return DrawingLanguage::Hpgl2InPcl;
            if (!((end >= 'A' && end <= 'Z') || (end >= 'a' && end <= 'z'))) return DrawingLanguage::None;
            k = j + 1;
        } else {
            return DrawingLanguage::None;
        }
    }
    return DrawingLanguage::None;
}

std::vector<double> patternDashes(int pattern, double period) {
    // on, off, ... in percent of the period
    static const std::vector<double> kPatterns[9] = {
        {},
        {0, 100},
        {50, 50},
        {70, 30},
        {80, 10, 0, 10},
        {70, 10, 10, 10},
        {50, 10, 10, 10, 10, 10},
        {70, 10, 0, 10, 0, 10},
        {50, 10, 0, 10, 10, 10, 0, 10},
    };
    std::vector<double> d;
    if (pattern < 1 || pattern > 8) return d;
    for (double part : kPatterns[pattern]) d.push_back(part / 100 * std::max(period, 0.5));
    return d;
}

// ---- painting ----------------------------------------------------------------------

// What of a drawing is drawn: its sheet and a margin about it.
Box drawnArea(const Drawing& d) { return {-kMargin, -kMargin, d.sheetWidth + kMargin, d.sheetHeight + kMargin}; }

bool clip(const Box& b, double ax, double ay, double bx, double by, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - b.x0, b.x1 - ax, ay - b.y0, b.y1 - ay};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        double t = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

int chords(double r, double sweep) {
    r = std::abs(r);
    double step = r > kChordError ? 2 * std::acos(1 - kChordError / r) : std::numbers::pi / 8;
    return static_cast<int>(std::clamp(std::ceil(std::abs(sweep) / step), 1.0, double(kMostChords)));
}

namespace {

constexpr std::size_t kStrokeEvery = 4096; // path pieces before cairo strokes them

// Puts a drawing's strokes into a cairo context whose user unit is the mm, y up.
class Painter {
public:
    // `thinnest`: the narrowest line drawn, mm (a dot of the picture: a thinner pen still
    // leaves one dot)
    Painter(const Drawing& d, cairo_t* cr, double thinnest) : d_(d), cr_(cr), thinnest_(thinnest) {
        box_ = drawnArea(d);
    }

    void stroke(const Stroke& s) {
        const Pen& p = d_.pens[s.pen];
        setPen(p);
        dashes_ = &p.dashes;
        period_ = 0;
        for (double l : p.dashes) period_ += l;
        if (period_ <= 0) dashes_ = nullptr;
        index_ = 0;
        left_ = dashes_ ? (*dashes_)[0] : 0;
        on_ = true;
        open_ = false;
        x_ = s.x;
        y_ = s.y;
        if (!dashes_ && box_.holds(x_, y_)) begin(x_, y_);
        bool any = false;
        for (std::size_t k = s.first; k < s.first + s.count; ++k) {
            const Element& e = d_.elements[k];
            if (e.kind == Element::Line) {
                segment(e.x, e.y);
                any = any || e.x != s.x || e.y != s.y;
            } else {
                arc(e);
                any = true;
            }
        }
        if (!any && p.round && box_.holds(s.x, s.y)) {  // a pen set down and lifted: a dot
            cairo_move_to(cr_, s.x, s.y);
            cairo_line_to(cr_, s.x, s.y);
            ++pieces_;
        }
        flush();
    }

private:
    void setPen(const Pen& p) {
        cairo_set_line_width(cr_, std::max(p.width, thinnest_));
        cairo_set_line_cap(cr_, p.round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr_, p.round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_BEVEL);
    }
    void flush() {
        if (pieces_ > 0) cairo_stroke(cr_);
        else cairo_new_path(cr_);
        pieces_ = 0;
        open_ = false;
    }
    void begin(double x, double y) {
        if (pieces_ >= kStrokeEvery) flush();
        cairo_move_to(cr_, x, y);
        open_ = true;
    }
    void to(double x, double y) {
        cairo_line_to(cr_, x, y);
        ++pieces_;
    }

    // A straight piece from the pen to (x, y): clipped to the sheet and, with a dash
    // pattern, cut into its dashes, the pattern running on from the piece before.
    void segment(double x, double y) {
        double ax = x_, ay = y_;
        x_ = x;
        y_ = y;
        double t0, t1;
        bool inside = clip(box_, ax, ay, x, y, t0, t1);
        if (!dashes_) {
            if (!inside) {
                open_ = false;
                return;
            }
            double sx = ax + (x - ax) * t0, sy = ay + (y - ay) * t0;
            if (!open_ || t0 > 0) begin(sx, sy);
            to(ax + (x - ax) * t1, ay + (y - ay) * t1);
            if (t1 < 1) open_ = false;
            return;
        }
        double length = std::hypot(x - ax, y - ay);
        if (!inside) {
            advance(length);
            return;
        }
        advance(length * t0);
        double at = length * t0, end = length * t1;
        auto point = [&](double s, double& px, double& py) {
            px = length > 0 ? ax + (x - ax) * s / length : ax;
            py = length > 0 ? ay + (y - ay) * s / length : ay;
        };
        double px, py;
        if (on_ && !open_) {
            point(at, px, py);
            begin(px, py);
        }
        while (end - at >= left_) {
            at += left_;
            point(at, px, py);
            if (on_) {
                to(px, py);
                open_ = false;
            }
            next();
            if (on_) {
                begin(px, py);
                if (left_ == 0) {  // a dot: a piece of no length, drawn by its round ends
                    to(px, py);
                    open_ = false;
                    next();
                }
            }
        }
        left_ -= end - at;
        if (on_ && open_) {
            point(end, px, py);
            to(px, py);
        }
        advance(length - end);
        if (t1 < 1) open_ = false;
    }
    void next() {
        index_ = (index_ + 1) % dashes_->size();
        left_ = (*dashes_)[index_];
        on_ = index_ % 2 == 0;
    }
    // The pattern moves on by `length` without drawing (off the sheet).
    void advance(double length) {
        if (!dashes_ || length <= 0) return;
        if (length >= left_) {
            length -= left_;
            next();
            length = std::fmod(length, period_);
            while (length >= left_ && length > 0) {
                length -= left_;
                next();
            }
            open_ = false;
        }
        left_ -= length;
    }

    void arc(const Element& e) {
        double r = std::abs(e.r);
        bool whole = e.x - r >= box_.x0 && e.x + r <= box_.x1 && e.y - r >= box_.y0 && e.y + r <= box_.y1;
        bool none = e.x + r < box_.x0 || e.x - r > box_.x1 || e.y + r < box_.y0 || e.y - r > box_.y1;
        double ex = e.x + e.r * std::cos(e.a0 + e.sweep), ey = e.y + e.r * std::sin(e.a0 + e.sweep);
        if (none && !dashes_) {
            x_ = ex;
            y_ = ey;
            open_ = false;
            return;
        }
        if (whole && !dashes_) {  // the true arc, a curve in a PDF
            if (!open_) begin(x_, y_);
            if (e.sweep >= 0) cairo_arc(cr_, e.x, e.y, e.r, e.a0, e.a0 + e.sweep);
            else cairo_arc_negative(cr_, e.x, e.y, e.r, e.a0, e.a0 + e.sweep);
            ++pieces_;
            x_ = ex;
            y_ = ey;
            return;
        }
        int n = chords(e.r, e.sweep);
        if (none) {  // off the sheet: only the pattern moves on
            advance(std::abs(e.sweep) * r);
            x_ = ex;
            y_ = ey;
            open_ = false;
            return;
        }
        for (int k = 1; k <= n; ++k) {
            double a = e.a0 + e.sweep * k / n;
            segment(e.x + e.r * std::cos(a), e.y + e.r * std::sin(a));
        }
    }

    const Drawing& d_;
    cairo_t* cr_;
    double thinnest_;
    Box box_;
    const std::vector<double>* dashes_ = nullptr;
    double period_ = 0, left_ = 0;
    std::size_t index_ = 0;
    bool on_ = true, open_ = false;
    double x_ = 0, y_ = 0;
    std::size_t pieces_ = 0;
};

// The labels, each character cell `advance` wide; `k` device units per mm, the sheet's
// top at device y 0.
void paintLabels(const Drawing& d, cairo_t* cr, double k) {
    if (d.labels.empty()) return;
    // cairo and fontconfig keep the fonts they found until they are told to let go: at
    // the end of the program, when no cairo object is left
    static const bool released = std::atexit([] {
        cairo_debug_reset_static_data();
        FcFini();
    }) == 0;
    (void)released;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const Label& l : d.labels) {
        if (l.text.empty() || l.height <= 0) continue;
        double x = l.x * k, y = (d.sheetHeight - l.y) * k;
        if (x < -1e5 || x > 1e5 || y < -1e5 || y > 1e5 || l.height > 1000) continue;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, -l.angle);
        // a capital letter's height is the label's height (a plain sans face: 0.73 of the em)
        cairo_set_font_size(cr, l.height * k / 0.73);
        std::string text;  // CP437 to UTF-8: the plotters' character set is ASCII, the rest shown as '?'
        for (char c : l.text) text += c >= 0x20 && c < 0x7F ? c : '?';
        cairo_text_extents_t t;
        cairo_text_extents(cr, text.c_str(), &t);
        double wanted = l.advance * k * static_cast<double>(text.size());
        if (t.x_advance > 0 && wanted > 0) cairo_scale(cr, wanted / t.x_advance, 1);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, text.c_str());
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// The drawing into cr, `k` device units per mm, no line thinner than `thinnest` mm.
void paint(const Drawing& d, cairo_t* cr, double k, double thinnest) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, k, 0, 0, -k, 0, d.sheetHeight * k);
    cairo_set_matrix(cr, &m);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_tolerance(cr, 0.1);
    Painter p(d, cr, thinnest);
    for (const Stroke& s : d.strokes) p.stroke(s);
    paintLabels(d, cr, k);
}

}  // namespace

bool rasterise(const Drawing& d, int dpi, Page& page) {
    double k = dpi / 25.4;
    long width = std::lround(d.sheetWidth * k), height = std::lround(d.sheetHeight * k);
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest || width * height > kMaxArea) return false;
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> image(
        cairo_image_surface_create(CAIRO_FORMAT_A1, static_cast<int>(width), static_cast<int>(height)),
        cairo_surface_destroy);
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return false;
    cairo_t* cr = cairo_create(image.get());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    paint(d, cr, k, 1.5 / k);  // 1.5 dots: a dot of the pattern always covers a dot of the picture
    cairo_destroy(cr);
    cairo_surface_flush(image.get());
    const unsigned char* data = cairo_image_surface_get_data(image.get());
    int stride = cairo_image_surface_get_stride(image.get());
    page.width = static_cast<int>(width);
    page.height = static_cast<int>(height);
    page.dpiX = page.dpiY = dpi;
    page.left = page.top = 0;
    page.originX = page.originY = 0;
    page.sheetWidth = d.sheetWidth / 25.4;
    page.sheetHeight = d.sheetHeight / 25.4;
    page.bits.assign(page.stride() * static_cast<std::size_t>(height), 0);
    // A1 packs dots into 32-bit words in the machine's order (the first dot the lowest bit
    // on a little-endian machine)
    for (long y = 0; y < height; ++y) {
        const auto* words = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (long x = 0; x < width; x += 32) {
            std::uint32_t w = words[x / 32];
            if (w == 0) continue;
            for (long b = 0; b < 32 && x + b < width; ++b) {
                bool black = std::endian::native == std::endian::little ? (w >> b & 1) : (w >> (31 - b) & 1);
                if (black) page.setBlack(static_cast<int>(x + b), static_cast<int>(y));
            }
        }
    }
    return true;
}

void drawingPage(Reader::State& z, DrawingLanguage language, Page& page) {
    std::uint64_t start = z.q.position();
    if (language == DrawingLanguage::PostScript) {
        std::string error;
        postscriptPages(z, z.drawingDpi, z.drawingPages, error);
        if (z.drawingPages.empty()) {
            page.kind = Kind::PostScript;
            page.error = !error.empty() ? error : "Byte " + std::to_string(start) + ": ein PostScript-Programm ohne Seite";
        } else {
            page = std::move(z.drawingPages.front());
            z.drawingPages.pop_front();
            if (!error.empty())  // the pages before the fault stand, the last one says it
                (z.drawingPages.empty() ? page : z.drawingPages.back()).error = error;
        }
        if (z.q.position() == start) z.q.take();
        return;
    }
    DrawingRead r;
    if (language == DrawingLanguage::Hi80) readHi80(z, r);
    else readHpgl(z, r, language == DrawingLanguage::Hpgl2InPcl);
    if (z.q.position() == start) z.q.take();  // whatever it was, the reader moves on
    page.kind = r.drawing.kind;
    page.error = r.error;
    if (!r.error.empty() && !r.cutOff) return;
    auto d = std::make_shared<Drawing>(std::move(r.drawing));
    if (!rasterise(*d, z.drawingDpi, page)) {
        page = Page{};
        page.kind = d->kind;
        page.error = "Byte " + std::to_string(start) + ": bei " + std::to_string(z.drawingDpi) +
                     " dpi hätte das Blatt der Zeichnung mehr Punkte, als eine Seite haben darf";
        return;
    }
    page.drawing = std::move(d);
}

}  // namespace merida::druckbild
