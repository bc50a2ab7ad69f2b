// The loop over the pages of one input: which language a page is in, the input a
// buffer at a time, the page's rows of dots, and the finished page.
#include "tools/druckbild/page.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "tools/druckbild/drawing.h"
#include "tools/druckbild/reader.h"

namespace merida::druckbild {

constexpr std::size_t kBuffer = 1 << 16;

bool Source::fill(std::size_t n) {
    if (!stream_) return false;
    if (pos_ > 0) {  // what was read is dropped, so the buffer holds one window of the input
        buffer_.erase(0, pos_);
        base_ += pos_;
        pos_ = 0;
    }
    while (buffer_.size() < n) {
        std::size_t old = buffer_.size();
        buffer_.resize(old + std::max(kBuffer, n - old));
        stream_->read(buffer_.data() + old, static_cast<std::streamsize>(buffer_.size() - old));
        buffer_.resize(old + static_cast<std::size_t>(stream_->gcount()));
        if (buffer_.size() == old) break;
    }
    view_ = buffer_;
    return buffer_.size() >= n;
}

void Canvas::start(int dpiX, int dpiY) {
    Rows spare = release();
    *this = Canvas{};
    spare_ = std::move(spare);
    dpiX_ = dpiX;
    dpiY_ = dpiY;
}

Canvas::Rows Canvas::release() {
    Rows all = std::move(spare_);
    spare_.clear();
    for (std::vector<std::uint8_t>& z : rows_) all.push_back(std::move(z)), all.back().clear();
    rows_.clear();
    return all;
}

std::vector<std::uint8_t>* Canvas::row(long y) {
    if (y < 0 || y >= kLargest) {
        clipped = true;
        return nullptr;
    }
    // a new row: an emptied one with room where there is one
    auto fresh = [this] {
        if (spare_.empty()) return std::vector<std::uint8_t>{};
        std::vector<std::uint8_t> z = std::move(spare_.back());
        spare_.pop_back();
        return z;
    };
    if (rows_.empty()) {
        top_ = y;
        rows_.push_back(fresh());
    }
    while (y < top_) {
        rows_.push_front(fresh());
        --top_;
    }
    while (y >= top_ + static_cast<long>(rows_.size())) rows_.push_back(fresh());
    return &rows_[static_cast<std::size_t>(y - top_)];
}

namespace {

// The eight bits of packed `b` from bit s on (bit 7 of a byte first); `n` bits in all,
// bits past them 0.
std::uint8_t eightAt(const std::uint8_t* b, long s, long n) {
    const int shift = static_cast<int>(s % 8);
    std::uint8_t v = static_cast<std::uint8_t>(b[s / 8] << shift);
    if (shift && s + 8 - shift < n) v |= static_cast<std::uint8_t>(b[s / 8 + 1] >> (8 - shift));
    if (n - s < 8) v &= static_cast<std::uint8_t>(0xFF << (8 - (n - s)));
    return v;
}

void setBit(std::uint8_t* z, long x) { z[x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8); }

}  // namespace

void Canvas::bits(long x, long y, const std::uint8_t* b, long n) {
    if (n <= 0) return;
    std::vector<std::uint8_t>* z = row(y);
    if (!z) return;
    long from = std::max(x, 0L), to = std::min(x + n, kLargest);
    if (from != x || to != x + n) clipped = true;
    if (from >= to) return;
    long width = covered_ ? std::max(maxX_, to) - std::min(minX_, from) : to - from;
    if (tooLarge_ || width * static_cast<long>(rows_.size()) > kMaxArea || held_ + to > kMaxArea) {
        tooLarge_ = true;
        return;
    }
    const auto bytes = static_cast<std::size_t>((to + 7) / 8);  // the row packed, eight dots a byte
    if (z->size() < bytes) {
        held_ += 8 * static_cast<long>(bytes - z->size());
        z->resize(bytes, 0);
    }
    minX_ = covered_ ? std::min(minX_, from) : from;
    maxX_ = covered_ ? std::max(maxX_, to) : to;
    covered_ = true;
    std::uint8_t* dest = z->data();
    long k = from;
    for (; k < to && k % 8 != 0; ++k)
        if (b[(k - x) / 8] >> (7 - (k - x) % 8) & 1) setBit(dest, k);
    // whole bytes of the row: their dots are added to what is there, byte by byte where
    // the source's bytes fall on the row's
    if ((k - x) % 8 == 0) {
        const std::uint8_t* from8 = b + (k - x) / 8;
        std::uint8_t* to8 = dest + k / 8;
        const long whole = (to - k) / 8;
        for (long j = 0; j < whole; ++j) to8[j] |= from8[j];
        k += 8 * whole;
    }
    for (; k + 8 <= to; k += 8) dest[k / 8] |= eightAt(b, k - x, n);
    for (; k < to; ++k)
        if (b[(k - x) / 8] >> (7 - (k - x) % 8) & 1) setBit(dest, k);
}

void Canvas::dot(long x, long y, bool black) {
    std::uint8_t b = black ? 0x80 : 0;
    bits(x, y, &b, 1);
}

void Canvas::refine(int kx, int ky) {
    if (kx == 1 && ky == 1) return;
    if ((held_ + static_cast<long>(rows_.size())) * kx * ky > kMaxArea) {
        tooLarge_ = true;
        dpiX_ *= kx;
        dpiY_ *= ky;
        return;
    }
    held_ *= kx;
    std::deque<std::vector<std::uint8_t>> refined;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (r > 0)
            for (int k = 1; k < ky; ++k) refined.emplace_back();
        const std::vector<std::uint8_t>& was = rows_[r];
        std::vector<std::uint8_t> z(was.size() * static_cast<std::size_t>(kx), 0);
        for (long x = 0; x < 8 * static_cast<long>(was.size()); ++x)
            if (was[static_cast<std::size_t>(x / 8)] >> (7 - x % 8) & 1) setBit(z.data(), x * kx);
        refined.push_back(std::move(z));
    }
    rows_ = std::move(refined);
    top_ *= ky;
    minX_ *= kx;
    if (covered_) maxX_ = (maxX_ - 1) * kx + 1;
    dpiX_ *= kx;
    dpiY_ *= ky;
}

void Canvas::finish(Page& s) const {
    if (tooLarge()) return;
    s.width = static_cast<int>(maxX_ - minX_);
    s.height = s.width > 0 ? static_cast<int>(rows_.size()) : 0;
    s.left = static_cast<int>(minX_);
    s.top = static_cast<int>(top_);
    s.dpiX = dpiX_;
    s.dpiY = dpiY_;
    const std::size_t stride = s.stride();
    s.bits.assign(stride * static_cast<std::size_t>(s.height), 0);
    for (int y = 0; y < s.height; ++y) {  // each row's dots from minX_ on, white past them
        const std::vector<std::uint8_t>& z = rows_[static_cast<std::size_t>(y)];
        const long n = std::min(8 * static_cast<long>(z.size()), maxX_);
        std::uint8_t* o = s.bits.data() + static_cast<std::size_t>(y) * stride;
        if (minX_ % 8 == 0 && n > minX_)  // the bytes as they are (past n they are white)
            std::memcpy(o, z.data() + minX_ / 8, static_cast<std::size_t>((n - minX_ + 7) / 8));
        else
            for (long k = minX_; k < n; k += 8) o[(k - minX_) / 8] = eightAt(z.data(), k, n);
    }
}

std::vector<std::uint8_t> Page::dots() const {
    std::vector<std::uint8_t> each(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) each[static_cast<std::size_t>(y) * width + x] = black(x, y);
    return each;
}

std::string byteName(int c) {
    switch (c) {
    case 0x1B: return "ESC";
    case 0x0C: return "FF";
    case 0x0D: return "CR";
    case 0x0A: return "LF";
    case 0x1C: return "FS";
    case -1: return "das Ende der Ausgabe";
    }
    char t[16];
    if (c > 0x20 && c < 0x7F) std::snprintf(t, sizeof t, "'%c'", c);
    else std::snprintf(t, sizeof t, "%02Xh", static_cast<unsigned>(c));
    return t;
}

namespace {

// Bytes that are another language than a printer's page, at the start of a page.
// Returns its name, or nothing.
const char* foreign(Source& q) {
    auto upper = [](int c) { return c >= 'A' && c <= 'Z'; };
    int c2 = q.peek(2);
    if (upper(q.peek(0)) && upper(q.peek(1)) && (c2 == ';' || c2 == '-' || c2 == ',' || (c2 >= '0' && c2 <= '9')))
        return "eine HP-GL-Zeichnung";
    return nullptr;
}

// The language of the page starting here, from its first escape sequence.
Language languageAt(Source& q, Language previous) {
    if (q.follows("@PJL")) return Language::Pcl;
    for (std::size_t k = 0; k < 4096; ++k) {
        int c = q.peek(k);
        if (c < 0) break;
        if (c != 0x1B) continue;
        int a = q.peek(k + 1), b = q.peek(k + 2);
        // ESC E (reset), ESC % (job or language switch), ESC & ..., ESC * r/t/b/p/c ...
        if (a == 'E' || a == '%' || a == '&') return Language::Pcl;
        if ((a == '*' || a == '(' || a == ')') && b >= 0x60 && b <= 0x7E) return Language::Pcl;
        if (a == '(' && b >= '0' && b <= '9') return Language::Pcl;
        return Language::Escp;
    }
    return previous == Language::Unknown ? Language::Escp : previous;
}

}  // namespace

Reader::Reader(std::istream& in) : z_(std::make_unique<State>(in)) {}
Reader::Reader(std::string_view bytes) : z_(std::make_unique<State>(bytes)) {}
Reader::~Reader() = default;

void Reader::setResolution(int dpi) { z_->drawingDpi = dpi; }

std::vector<std::string> Reader::notes() { return std::move(z_->notes); }

bool Reader::next(Page& page) {
    State& z = *z_;
    Source& q = z.q;
    page = Page{};
    for (;;) {
        if (!z.drawingPages.empty()) {  // the further pages of a PostScript program
            page = std::move(z.drawingPages.front());
            z.drawingPages.pop_front();
            return true;
        }
        if (q.atEnd()) return false;
        if (DrawingLanguage d = drawingAt(q); d != DrawingLanguage::None) {
            drawingPage(z, d, page);
            return true;
        }
        Draft e;
        e.canvas.reuse(std::move(z.spareRows));
        if (const char* what = otherLanguage(q)) {  // runs to the next job, or to the end
            page.error = "Byte " + std::to_string(q.position()) + ": " + what + ", keine Seite eines PCL- oder ESC/P-Druckers";
            while (!q.atEnd() && !q.follows("\033%-12345X")) q.take();
            return true;
        }
        if (const char* what = foreign(q)) {
            e.errorAt(q.position(), std::string(what) + ", keine Seite eines PCL- oder ESC/P-Druckers");
            // such bytes run to the next printer command
            while (!q.atEnd() && q.peek() != 0x1B) q.take();
            page.error = e.error;
            return true;
        }
        z.language = languageAt(q, z.language);
        bool present = z.language == Language::Pcl ? pclPage(z, e) : escpPage(z, e);
        if (!present) {
            if (e.error.empty()) return false;
            page.error = e.error;
            return true;
        }
        e.canvas.finish(page);
        z.spareRows = e.canvas.release();
        page.kind = e.kind;
        page.originX = e.originX;
        page.originY = e.originY;
        page.sheetWidth = std::max(e.sheetWidth, e.originX + (page.left + page.width) / double(std::max(page.dpiX, 1)));
        page.sheetHeight = std::max(e.sheetHeight, e.originY + (page.top + page.height) / double(std::max(page.dpiY, 1)));
        if (e.textChars > 0)  // said for the first page with text only, so the notes stay few however many pages
            z.note("Text", "Text wird nicht dargestellt (" + std::to_string(e.textChars) + " Zeichen ab Byte " +
                      std::to_string(e.textFrom) + ")");
        if (e.canvas.clipped) z.note("Punkte jenseits von " + std::to_string(kLargest) +
                                             " Punkten Breite oder Höhe sind abgeschnitten");
        page.error = e.error;
        if (e.canvas.tooLarge())
            page.error = "eine Seite mit mehr als " + std::to_string(kMaxArea / 1000000) +
                           " Millionen Punkten (größer als ein A3-Blatt bei 600 dpi) wird nicht gelesen";
        // A page without dots is blank, unless it held what is not drawn.
        if (!page.hasDots() && page.error.empty())
            page.error = !e.insteadOfDots.empty() ? e.insteadOfDots : e.textChars > 0 ? "Byte " + std::to_string(e.textFrom) + ": nur Text (" +
                                                   std::to_string(e.textChars) + " Zeichen), wird nicht dargestellt"
                                             : "";
        if (page.dpiX == 0) page.dpiX = page.dpiY = page.kind == Kind::Pin24 ? 180 : 72;  // a blank page without graphics
        if (!page.error.empty() && !e.cutOff) page.bits.clear(), page.width = page.height = 0;
        return true;
    }
}

bool readPages(std::string_view bytes, std::vector<Page>& pages, std::string& why) {
    pages.clear();
    if (bytes.empty()) {
        why = "die Ausgabe ist leer";
        return false;
    }
    Reader reader(bytes);
    Page s;
    while (reader.next(s)) {
        if (!s.error.empty()) {
            why = "Seite " + std::to_string(pages.size() + 1) + ", " + s.error;
            return false;
        }
        pages.push_back(std::move(s));
    }
    return true;
}

std::string_view kindName(Kind a) {
    switch (a) {
    case Kind::Pcl: return "PCL";
    case Kind::Pin24: return "24-Nadel";
    case Kind::Pin9: return "9-Nadel";
    case Kind::Hpgl: return "HPGL";
    case Kind::Hpgl2: return "HP-GL/2";
    case Kind::Hi80: return "HI-80";
    case Kind::PostScript: return "PostScript";
    }
    return "";
}

}  // namespace merida::druckbild
