// druckbild: shows what a printer printed. Reads a printer file (PCL raster of laser and
// ink-jet printers, ESC/P and ESC/P 2 of 9- and 24-pin printers: our drivers' port files
// such as LPT1.PRN, or what other programs wrote; standard input with "-") and writes
// every page as an image at the printer's resolution, one dot a pixel:
//
//   druckbild AUSGABE                 lists the pages found
//   druckbild AUSGABE -o SEITE.png    page 1 into SEITE.png, page 2 into SEITE-2.png, ...
//   druckbild AUSGABE -o SEITE.pbm    the same as portable bitmaps (P4)
//   druckbild AUSGABE -o SEITE.pdf    one PDF page per printed page, at the sheet's size
//
// A plotter's drawing in the file (HPGL, HP-GL/2 in PCL, HI-80, PostScript through
// Ghostscript) is one more page: its sheet at the resolution of -r DPI (300 without
// it), in a PDF as vectors.
//
// The input is read a page at a time, so memory holds one page whatever its length.
// Every page that could be read is written; the pages that could not are named, and
// then the exit code is 1.
#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/druckbild/drawing.h"
#include "tools/druckbild/page.h"
#include "tools/input.h"

namespace {

using merida::druckbild::Page;

int error(const std::string& text) {
    std::fprintf(stderr, "druckbild: %s\n", text.c_str());
    return 1;
}

bool endsWith(const std::string& s, const std::string& e) {
    if (s.size() < e.size()) return false;
    for (std::size_t k = 0; k < e.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - e.size() + k])) != e[k]) return false;
    return true;
}

// One packed row, bit 7 of byte 0 the leftmost dot; a black dot is the bit `blackBit`.
std::string row(const Page& s, int y, int blackBit) {
    std::string z(static_cast<std::size_t>((s.width + 7) / 8), static_cast<char>(blackBit ? 0 : 0xFF));
    const std::uint8_t* p = s.dots.data() + static_cast<std::size_t>(y) * s.width;
    for (int x = 0; x < s.width; x += 8) {
        unsigned eight = 0;
        for (int k = 0; k < 8; ++k) eight |= (x + k < s.width ? p[x + k] : 0u) << (7 - k);
        z[static_cast<std::size_t>(x / 8)] ^= static_cast<char>(eight);
    }
    return z;
}

bool writePbm(const Page& s, const std::string& name) {
    std::ofstream out(name, std::ios::binary);
    out << "P4\n# " << merida::druckbild::kindName(s.kind) << " " << s.dpiX << "x" << s.dpiY << " dpi\n"
        << s.width << " " << s.height << "\n";
    for (int y = 0; y < s.height; ++y) out << row(s, y, 1);
    return static_cast<bool>(out.flush());
}

bool writePng(const Page& s, const std::string& name) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), 1,
                     PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The printer's resolution, so a viewer shows the page at its size.
        png_set_pHYs(png, info, static_cast<png_uint_32>(s.dpiX / 0.0254 + 0.5),
                     static_cast<png_uint_32>(s.dpiY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
        png_write_info(png, info);
        for (int y = 0; y < s.height; ++y) {
            std::string z = row(s, y, 0);  // grey 0 is black
            png_write_row(png, reinterpret_cast<png_const_bytep>(z.data()));
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

// One PDF for all pages: each page the sheet, the dots on it as a 1-bit image mask at
// the printer's resolution, where the printer put them.
class Pdf {
public:
    explicit Pdf(std::string name) : name_(std::move(name)) {}
    ~Pdf() { close(); }
    bool page(const Page& s) {
        constexpr double kPoints = 72;  // PDF units per inch
        if (!surface_) {
            surface_ = cairo_pdf_surface_create(name_.c_str(), s.sheetWidth * kPoints, s.sheetHeight * kPoints);
            cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "druckbild");
        }
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
        cairo_pdf_surface_set_size(surface_, s.sheetWidth * kPoints, s.sheetHeight * kPoints);
        if (s.drawing) return drawing(*s.drawing);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A1, s.width, s.height);
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(image);
            return false;
        }
        cairo_surface_flush(image);
        unsigned char* d = cairo_image_surface_get_data(image);
        int step = cairo_image_surface_get_stride(image);
        // A1 packs dots into 32-bit words in the machine's order: the first dot is the
        // lowest bit on a little-endian machine.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.black(x, y)) {
                    auto* word = reinterpret_cast<std::uint32_t*>(d + static_cast<std::ptrdiff_t>(y) * step) + x / 32;
                    *word |= std::endian::native == std::endian::little ? 1u << (x % 32) : 0x80000000u >> (x % 32);
                }
        cairo_surface_mark_dirty(image);
        cairo_t* cr = cairo_create(surface_);
        cairo_translate(cr, (s.originX + s.left / double(s.dpiX)) * kPoints,
                        (s.originY + s.top / double(s.dpiY)) * kPoints);
        cairo_scale(cr, kPoints / s.dpiX, kPoints / s.dpiY);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(image);
        cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        cairo_show_page(cr);
        bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_destroy(image);
        return ok;
    }
    bool close() {
        if (!surface_) return true;
        cairo_surface_finish(surface_);
        bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return ok;
    }

private:
    // A plotter's drawing as vectors: its strokes as lines and arcs, its labels as text.
    bool drawing(const merida::druckbild::Drawing& d) {
        cairo_t* cr = cairo_create(surface_);
        merida::druckbild::drawVectors(d, cr);
        cairo_show_page(cr);
        bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        return ok;
    }
    std::string name_;
    cairo_surface_t* surface_ = nullptr;
};

// The resolution of -r: 10 to 1200 dots per inch.
bool resolution(const std::string& text, int& dpi) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    dpi = std::stoi(text);
    return dpi >= 10 && dpi <= 1200;
}

// SEITE.png for page 1, SEITE-2.png for page 2, ...
std::string pageFileName(const std::string& name, std::size_t number) {
    if (number == 1) return name;
    std::size_t dot = name.rfind('.');
    return name.substr(0, dot) + "-" + std::to_string(number) + name.substr(dot);
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, output;
    bool argsOk = true;
    int dpi = 300;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a == "-o" && k + 1 < argc) output = argv[++k];
        else if (a == "-r" && k + 1 < argc) argsOk = resolution(argv[++k], dpi) && argsOk;
        else if (input.empty() && (a == "-" || a[0] != '-')) input = a;
        else argsOk = false;
    }
    if (input.empty() || !argsOk)
        return error("Aufruf: druckbild AUSGABE [-o SEITE.png | -o SEITE.pbm | -o SEITE.pdf] [-r DPI]  (AUSGABE - "
                      "liest die Standardeingabe; DPI 10 bis 1200: die Auflösung der Zeichnungen, 300 ohne -r)");
    bool png = endsWith(output, ".png"), pdf = endsWith(output, ".pdf");
    if (!output.empty() && !png && !pdf && !endsWith(output, ".pbm"))
        return error(output + ": das Bild muss auf .png, .pbm oder .pdf enden");

    std::ifstream file;
    if (input != "-") {
        // a FIFO or a device is read through standard input ("-"), where the user sees it wait
        if (std::string why; !merida::tools::openInput(input, file, why)) return error(input + ": " + why);
    }
    std::istream& in = input == "-" ? std::cin : file;
    if (in.peek() == std::char_traits<char>::eof()) return error(input + ": die Ausgabe ist leer");

    merida::druckbild::Reader reader(in);
    reader.setResolution(dpi);
    Pdf doc(output);
    Page s;
    std::size_t number = 0, readCount = 0, lost = 0;
    while (reader.next(s)) {
        ++number;
        for (const std::string& h : reader.notes()) std::fprintf(stderr, "druckbild: %s: %s\n", input.c_str(), h.c_str());
        if (!s.error.empty()) {
            ++lost;
            error(input + ": Seite " + std::to_string(number) + (s.hasDots() ? " unvollständig, " : " nicht gelesen, ") +
                   s.error);
            if (!s.hasDots()) continue;
        }
        ++readCount;
        std::string name = output.empty() ? "" : pdf ? output : pageFileName(output, number);
        std::printf("Seite %zu: %s, %d x %d Punkte, %d x %d dpi%s%s\n", number,
                    std::string(merida::druckbild::kindName(s.kind)).c_str(), s.width, s.height, s.dpiX, s.dpiY,
                    name.empty() ? "" : " -> ", name.c_str());
        std::fflush(stdout);
        if (!name.empty() && !(pdf ? doc.page(s) : png ? writePng(s, name) : writePbm(s, name)))
            return error(name + ": kann nicht geschrieben werden");
    }
    for (const std::string& h : reader.notes()) std::fprintf(stderr, "druckbild: %s: %s\n", input.c_str(), h.c_str());
    if (!doc.close()) return error(output + ": kann nicht geschrieben werden");
    if (number == 0) return error(input + ": keine Seite gefunden");
    if (lost > 0)
        return error(input + ": " + std::to_string(lost) + " von " + std::to_string(number) +
                      (number == 1 ? " Seite" : " Seiten") + " nicht ganz gelesen");
    return 0;
}
