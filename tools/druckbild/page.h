// Reading printer files back into pages of dots, one page at a time: PCL 5 raster (our
// pcl300 and pcl150, and what laser and ink-jet drivers of other programs write) and
// ESC/P and ESC/P 2 for 9- and 24-pin printers (our pin24a, pin24b, pin9wide, pin9 and
// the files of other programs). The language is found from the bytes; each page's dots
// are the area the printer's graphics covered, placed from the printer's origin, and
// the sheet they lie on is known from the file or the printer family's defaults.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace merida::druckbild {

enum class Kind { Pcl, Pin24, Pin9, Hpgl, Hpgl2, Hi80, PostScript };

struct Drawing;  // a plotter's drawing (drawing.h), kept for vector output

struct Page {
    Kind kind = Kind::Pcl;
    int width = 0;          // dots across
    int height = 0;         // dots down
    int dpiX = 0, dpiY = 0; // the resolution of the dots
    // The dots packed eight a byte, row by row, `stride()` bytes a row, bit 7 of a byte
    // the leftmost of its dots, a 1 bit black (bits past the width are white).
    std::vector<std::uint8_t> bits;
    int left = 0, top = 0;             // where the first dot lies from the printer's origin, in dots
    double originX = 0, originY = 0;  // the printer's origin on the sheet, in inches
    double sheetWidth = 0, sheetHeight = 0;  // the sheet, in inches
    // Why the page could not be read whole (German, with the byte), empty when it could.
    // A page cut off by the end of the input keeps the dots that arrived (`hasDots()`
    // with an `error`); any other fault leaves the page without dots.
    std::string error;
    // A plotter's drawing: the strokes the dots were drawn from, for a PDF of vectors.
    std::shared_ptr<const Drawing> drawing;
    std::size_t stride() const { return (static_cast<std::size_t>(width) + 7) / 8; }
    bool black(int x, int y) const { return bits[static_cast<std::size_t>(y) * stride() + x / 8] >> (7 - x % 8) & 1; }
    void setBlack(int x, int y) { bits[static_cast<std::size_t>(y) * stride() + x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8); }
    // The dots one byte each (1 = black), row by row: for comparing pages dot for dot.
    std::vector<std::uint8_t> dots() const;
    // False for a blank page (no dots, no `error`: the white sheet) and a page not read.
    bool hasDots() const { return width > 0 && height > 0; }
};

class Reader {
public:
    // Reads from a stream (a file or standard input) a buffer at a time.
    explicit Reader(std::istream& in);
    // Reads bytes that are already in memory and outlive the reader.
    explicit Reader(std::string_view bytes);
    ~Reader();

    // The next page, in `page`; false when the input holds no further page. Whatever the
    // input's length, the reader holds one page and a buffer of the input at a time.
    bool next(Page& page);

    // The resolution plotter drawings and PostScript pages are drawn at (300 unless set).
    void setResolution(int dpi);

    // Notes of the input so far, each said once (commands skipped, text not drawn), German.
    std::vector<std::string> notes();

    struct State;

private:
    std::unique_ptr<State> z_;
};

// The pages of a whole output, in order. False with `why` (German, "Seite N, Byte B: ...")
// at the first page that could not be read whole; `pages` then holds the pages before it.
bool readPages(std::string_view bytes, std::vector<Page>& pages, std::string& why);

// The name of a kind for messages ("PCL", "24-Nadel", "9-Nadel").
std::string_view kindName(Kind a);

}  // namespace merida::druckbild
