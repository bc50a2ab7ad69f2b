// druckbild: shows what a printer printed. Reads a printer file (PCL raster of laser and
// ink-jet printers, ESC/P and ESC/P 2 of 9- and 24-pin printers: our drivers' port files
// such as LPT1.PRN, or what other programs wrote; standard input with "-") and writes
// every page as an image of its sheet at the printer's resolution, one dot a pixel:
//
//   druckbild AUSGABE                 lists the pages found
//   druckbild AUSGABE -o SEITE.png    page 1 into SEITE.png, page 2 into SEITE-2.png, ...
//   druckbild AUSGABE -o SEITE.pbm    the same as portable bitmaps (P4)
//   druckbild AUSGABE -o SEITE.pdf    one PDF page per printed page, at the sheet's size
//   druckbild AUSGABE --raster -o ... PNG and PBM of the printer's raster alone
//
// A plotter's drawing in the file (HPGL, HP-GL/2 in PCL, HI-80, PostScript through
// Ghostscript) is one more page: its sheet at the resolution of -r DPI (300 without
// it), in a PDF as vectors.
//
// The input is read a page at a time, so memory holds one page whatever its length.
// Every page that could be read is written; the pages that could not are named, and
// then the exit code is 1.
#include <png.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/druckbild/drawing.h"
#include "tools/druckbild/page.h"
#include "tools/druckbild/pdf.h"
#include "tools/druckbild/rows.h"
#include "tools/input.h"

namespace {

using merida::druckbild::Frame;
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

bool writePbm(const Page& s, const Frame& f, const std::string& name) {
    std::ofstream out(name, std::ios::binary);
    out << "P4\n# " << merida::druckbild::kindName(s.kind) << " " << s.dpiX << "x" << s.dpiY << " dpi\n"
        << f.width << " " << f.height << "\n";
    std::vector<std::uint8_t> z;
    for (long y = 0; y < f.height; ++y) {
        merida::druckbild::packRow(s, f, y, true, z);
        out.write(reinterpret_cast<const char*>(z.data()), static_cast<std::streamsize>(z.size()));
    }
    return static_cast<bool>(out.flush());
}

bool writePng(const Page& s, const Frame& frame, const std::string& name) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 1,
                     PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The printer's resolution, so a viewer shows the page at its size.
        png_set_pHYs(png, info, static_cast<png_uint_32>(s.dpiX / 0.0254 + 0.5),
                     static_cast<png_uint_32>(s.dpiY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
        // The fastest level and no filter: a page of dots compresses well without either.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        std::vector<std::uint8_t> z;
        for (long y = 0; y < frame.height; ++y) {
            merida::druckbild::packRow(s, frame, y, false, z);  // grey 0 is black
            png_write_row(png, z.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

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
    const std::string usage = "Aufruf: druckbild AUSGABE [-o SEITE.png | -o SEITE.pbm | -o SEITE.pdf] [--raster] "
                              "[-r DPI]  (AUSGABE - liest die Standardeingabe; --raster: PNG und PBM nur mit der "
                              "Rastergrafik statt des Blatts; DPI 10 bis 1200: die Auflösung der Zeichnungen, 300 "
                              "ohne -r)";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("%s\n", usage.c_str());
        return 0;
    }
    std::string input, output;
    bool argsOk = true, rasterOnly = false;
    int dpi = 300;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a == "-o" && k + 1 < argc) output = argv[++k];
        else if (a == "--raster") rasterOnly = true;
        else if (a == "-r" && k + 1 < argc) argsOk = resolution(argv[++k], dpi) && argsOk;
        else if (input.empty() && (a == "-" || a[0] != '-')) input = a;
        else argsOk = false;
    }
    if (input.empty() || !argsOk) return error(usage);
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
    merida::druckbild::Pdf doc(output);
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
        const std::string dots = s.hasDots() ? std::to_string(s.width) + " x " + std::to_string(s.height) + " Punkte" : "leer";
        std::printf("Seite %zu: %s, %s, %d x %d dpi%s%s\n", number, std::string(merida::druckbild::kindName(s.kind)).c_str(),
                    dots.c_str(), s.dpiX, s.dpiY, name.empty() ? "" : " -> ", name.c_str());
        std::fflush(stdout);
        const Frame f = rasterOnly ? rasterOf(s) : sheetOf(s);
        if (!name.empty() && !(pdf ? doc.page(s) : png ? writePng(s, f, name) : writePbm(s, f, name)))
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
