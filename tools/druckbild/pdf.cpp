// Writing druckbild's PDF by hand: a catalog, a page tree, and for each page its sheet
// as the media box and its content: a printed page an image mask of its dots, a
// plotter's drawing its strokes as lines and curves and its labels as text in Helvetica
// (one of the fonts every PDF reader has), the content deflated.
#include "tools/druckbild/pdf.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/druckbild/drawing.h"
#include "tools/druckbild/g4.h"

namespace merida::druckbild {

namespace {

constexpr double kPoints = 72;  // PDF units per inch
constexpr double kPointsPerMm = kPoints / 25.4;
constexpr long kCatalog = 1, kPages = 2, kInfo = 3;

std::string number(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.4f", v);
    std::string s = t;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// The widths of Helvetica's characters 32 to 126, thousandths of the font size.
constexpr short kHelvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,   //  !"#$%&'()*+,-./
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,   // 0-9 :;<=>?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @A-O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // P-Z [\]^_
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // `a-o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,        // p-z {|}~
};

// A drawing as the operators of a page's content, in points from the sheet's lower
// left: each stroke with its pen's width, ends and dash pattern, cut where it leaves
// the sheet and its margin (a dashed piece that comes back takes up the pattern where
// the stroke is), arcs as Bézier curves of at most 90°; then the labels, font /H.
class Vectors {
public:
    explicit Vectors(const Drawing& d) : d_(d), box_(drawnArea(d)) {}

    std::string content() {
        for (const Stroke& s : d_.strokes) stroke(s);
        labels();
        return std::move(out_);
    }

private:
    void stroke(const Stroke& s) {
        const Pen& p = d_.pens[s.pen];
        setPen(p);
        if (skip_) return;
        travelled_ = 0;
        open_ = false;
        drawn_ = false;
        x_ = s.x;
        y_ = s.y;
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
        if (!any && p.round && box_.holds(s.x, s.y)) {  // a pen set down and lifted: a dot of its round end
            begin(s.x, s.y);
            to(s.x, s.y);
        }
        if (drawn_) out_ += "S\n";
    }

    // The pen's state, written when it differs from the stroke before. PDF repeats a
    // dash array of an odd count with on and off swapped; the pen's pattern repeats as
    // it is, so its last "on" runs into its first: the same as an even array that
    // begins `shift_` into its first entry.
    void setPen(const Pen& p) {
        if (!havePen_ || p.width != pen_.width) out_ += point(p.width) + " w\n";
        if (!havePen_ || p.round != pen_.round) out_ += p.round ? "1 J 1 j\n" : "0 J 2 j\n";
        double period = 0;
        for (double l : p.dashes) period += l;
        dashes_.clear();
        shift_ = 0;
        skip_ = false;
        if (period > 0 && p.dashes.size() > 1) {
            dashes_ = p.dashes;
            if (dashes_.size() % 2) {
                shift_ = dashes_.back();
                dashes_.front() += dashes_.back();
                dashes_.pop_back();
            }
        }
        if (!p.round && !dashes_.empty()) flatDots(period);
        period_ = dashes_.empty() ? 0 : period;
        array_.clear();
        for (double l : dashes_) {
            if (!array_.empty()) array_ += ' ';
            array_ += point(l);
        }
        if (dashes_.empty() && (!havePen_ || !solid_)) out_ += "[] 0 d\n";
        solid_ = dashes_.empty();
        pen_ = p;
        havePen_ = true;
    }

    // With flat ends a dash of no length draws nothing, and readers do not all agree on
    // that: the pattern without it, its gaps joined, begun at its first dash.
    void flatDots(double period) {
        std::size_t first = 0;
        while (first < dashes_.size() && dashes_[first] == 0) first += 2;
        if (first >= dashes_.size()) {  // all dots: nothing drawn
            dashes_.clear();
            skip_ = true;
            return;
        }
        std::vector<double> kept;
        double before = 0;
        for (std::size_t k = 0; k < first; ++k) before += dashes_[k];
        for (std::size_t n = 0; n < dashes_.size(); n += 2) {
            std::size_t k = (first + n) % dashes_.size();
            if (dashes_[k] == 0) kept.back() += dashes_[k + 1];
            else kept.insert(kept.end(), {dashes_[k], dashes_[k + 1]});
        }
        dashes_ = std::move(kept);
        shift_ = std::fmod(shift_ - before + period, period);
    }

    static std::string point(double mm) { return number(mm * kPointsPerMm); }
    void begin(double x, double y) {
        if (!dashes_.empty()) {  // each piece stroked with the pattern where the stroke has got to
            if (drawn_) out_ += "S\n";
            out_ += "[" + array_ + "] " + point(std::fmod(travelled_ + shift_, period_)) + " d\n";
        }
        out_ += point(x) + " " + point(y) + " m\n";
        open_ = drawn_ = true;
    }
    void to(double x, double y) { out_ += point(x) + " " + point(y) + " l\n"; }

    // A straight piece from the pen to (x, y), cut to the box.
    void segment(double x, double y) {
        double ax = x_, ay = y_, t0, t1;
        x_ = x;
        y_ = y;
        double length = std::hypot(x - ax, y - ay);
        if (!clip(box_, ax, ay, x, y, t0, t1)) {
            open_ = false;
            travelled_ += length;
            return;
        }
        travelled_ += length * t0;
        if (!open_ || t0 > 0) begin(ax + (x - ax) * t0, ay + (y - ay) * t0);
        to(ax + (x - ax) * t1, ay + (y - ay) * t1);
        travelled_ += length * (1 - t0);
        if (t1 < 1) open_ = false;
    }

    void arc(const Element& e) {
        const double r = std::abs(e.r), length = std::abs(e.sweep) * r;
        const bool whole = e.x - r >= box_.x0 && e.x + r <= box_.x1 && e.y - r >= box_.y0 && e.y + r <= box_.y1;
        const bool none = e.x + r < box_.x0 || e.x - r > box_.x1 || e.y + r < box_.y0 || e.y - r > box_.y1;
        if (none) {
            x_ = e.x + e.r * std::cos(e.a0 + e.sweep);
            y_ = e.y + e.r * std::sin(e.a0 + e.sweep);
            travelled_ += length;
            open_ = false;
            return;
        }
        if (!whole) {  // partly on the sheet: chords, cut as lines are
            const int n = chords(e.r, e.sweep);
            for (int k = 1; k <= n; ++k) {
                double a = e.a0 + e.sweep * k / n;
                segment(e.x + e.r * std::cos(a), e.y + e.r * std::sin(a));
            }
            return;
        }
        if (!open_) begin(x_, y_);
        const int n = std::max(1, static_cast<int>(std::ceil(std::abs(e.sweep) / (std::numbers::pi / 2) - 1e-9)));
        const double step = e.sweep / n, h = 4.0 / 3 * std::tan(step / 4);
        for (int k = 0; k < n; ++k) {
            const double a = e.a0 + step * k, b = a + step;
            const double x0 = e.x + e.r * std::cos(a), y0 = e.y + e.r * std::sin(a);
            const double x3 = e.x + e.r * std::cos(b), y3 = e.y + e.r * std::sin(b);
            out_ += point(x0 - h * (y0 - e.y)) + " " + point(y0 + h * (x0 - e.x)) + " " + point(x3 + h * (y3 - e.y)) +
                    " " + point(y3 - h * (x3 - e.x)) + " " + point(x3) + " " + point(y3) + " c\n";
            x_ = x3;
            y_ = y3;
        }
        travelled_ += length;
    }

    // Each label in Helvetica, a capital (0.73 of the size) as tall as the label, the
    // text scaled across to its characters' advance; the plotters' ASCII, the rest '?'.
    void labels() {
        for (const Label& l : d_.labels) {
            if (l.text.empty() || l.height <= 0 || l.height > 1000 || std::abs(l.x) > 1e4 || std::abs(l.y) > 1e4)
                continue;
            std::string text;
            double width = 0;  // thousandths of the size
            for (char c : l.text) {
                const char shown = c >= 0x20 && c < 0x7F ? c : '?';
                width += kHelvetica[shown - 0x20];
                if (shown == '(' || shown == ')' || shown == '\\') text += '\\';
                text += shown;
            }
            const double size = l.height / 0.73 * kPointsPerMm;
            const double wanted = l.advance * kPointsPerMm * static_cast<double>(l.text.size());
            const double scale = wanted > 0 ? 100 * wanted / (width / 1000 * size) : 100;
            const double c = std::cos(l.angle), s = std::sin(l.angle);
            out_ += "BT /H " + number(size) + " Tf " + number(scale) + " Tz " + number(c) + " " + number(s) + " " +
                    number(-s) + " " + number(c) + " " + point(l.x) + " " + point(l.y) + " Tm (" + text + ") Tj ET\n";
        }
    }

    const Drawing& d_;
    const Box box_;
    std::string out_;
    Pen pen_;
    bool havePen_ = false;
    std::vector<double> dashes_;  // of the pen, even, empty for a solid line
    std::string array_;            // the same in points
    double period_ = 0, shift_ = 0, travelled_ = 0;  // mm
    bool open_ = false, drawn_ = false;
    bool skip_ = false;   // a pattern of flat dots alone: the stroke leaves no ink
    bool solid_ = false;  // the dash pattern in force is none
    double x_ = 0, y_ = 0;
};

// Deflated at the fastest level; empty when zlib could not.
std::string deflated(const std::string& text) {
    uLongf n = compressBound(static_cast<uLong>(text.size()));
    std::string z(n, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    z.resize(n);
    return z;
}

}  // namespace

Pdf::~Pdf() { close(); }

long Pdf::object() {
    offsets_.push_back(at_);
    const long n = static_cast<long>(offsets_.size());
    put(std::to_string(n) + " 0 obj\n");
    return n;
}

void Pdf::put(const std::string& text) { put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

void Pdf::put(const std::uint8_t* bytes, std::size_t n) {
    if (ok_ && std::fwrite(bytes, 1, n, out_) != n) ok_ = false;
    at_ += n;
}

bool Pdf::page(const Page& s) {
    if (!out_) {
        out_ = std::fopen(name_.c_str(), "wb");
        if (!out_) return ok_ = false;
        put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        offsets_.assign(3, 0);  // the catalog, the page tree and the information come last
    }
    const double width = s.sheetWidth * kPoints, height = s.sheetHeight * kPoints;
    std::string content;
    long image = 0;
    const bool vectors = s.drawing != nullptr;
    if (vectors) {
        content = Vectors(*s.drawing).content();
    } else if (s.hasDots()) {
        const std::string z = groupFour(s);
        image = object();
        put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(s.width) + " /Height " +
            std::to_string(s.height) + " /ImageMask true /Decode [1 0] /BitsPerComponent 1 /Filter /CCITTFaxDecode " +
            "/DecodeParms << /K -1 /Columns " + std::to_string(s.width) + " /Rows " + std::to_string(s.height) +
            " /BlackIs1 true >> /Length " + std::to_string(z.size()) + " >>\nstream\n");
        put(reinterpret_cast<const std::uint8_t*>(z.data()), z.size());
        put("\nendstream\nendobj\n");
        // The image's corners: its left edge and its bottom on the sheet (PDF counts up).
        const double w = s.width * kPoints / s.dpiX, h = s.height * kPoints / s.dpiY;
        const double x = (s.originX + s.left / double(s.dpiX)) * kPoints,
                     y = height - (s.originY + s.top / double(s.dpiY)) * kPoints - h;
        content = "q " + number(w) + " 0 0 " + number(h) + " " + number(x) + " " + number(y) + " cm /I Do Q\n";
    }
    const long contents = object();
    std::string z = content.size() > 64 ? deflated(content) : std::string();
    if (!z.empty()) {
        put("<< /Length " + std::to_string(z.size()) + " /Filter /FlateDecode >>\nstream\n");
        put(reinterpret_cast<const std::uint8_t*>(z.data()), z.size());
        put("\nendstream\nendobj\n");
    } else {
        put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream\nendobj\n");
    }
    pages_.push_back(object());
    std::string resources = image ? "/XObject << /I " + std::to_string(image) + " 0 R >> " : std::string();
    if (vectors && !s.drawing->labels.empty())
        resources += "/Font << /H << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> ";
    put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(width) + " " + number(height) + "] /Resources << " +
        resources + ">> /Contents " + std::to_string(contents) + " 0 R >>\nendobj\n");
    return ok_;
}

bool Pdf::close() {
    if (!out_) return ok_;
    auto at = [&](long n) {
        offsets_[static_cast<std::size_t>(n - 1)] = at_;
        put(std::to_string(n) + " 0 obj\n");
    };
    at(kCatalog);
    put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    at(kPages);
    std::string kids;
    for (long p : pages_) kids += std::to_string(p) + " 0 R ";
    put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n");
    at(kInfo);
    put("<< /Creator (druckbild) /Producer (druckbild) >>\nendobj\n");
    const std::uint64_t xref = at_;
    put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (std::uint64_t o : offsets_) {
        char t[24];
        std::snprintf(t, sizeof t, "%010llu 00000 n \n", static_cast<unsigned long long>(o));
        put(t);
    }
    put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n");
    if (std::fclose(out_) != 0) ok_ = false;
    out_ = nullptr;
    return ok_;
}

}  // namespace merida::druckbild
