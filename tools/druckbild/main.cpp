// druckbild: shows what a printer driver printed. Reads the output of the PCL, 24-pin
// and 9-pin drivers (a port file such as LPT1.PRN, or standard input with "-") and
// writes every page as an image at the printer's resolution, one dot a pixel:
//
//   druckbild AUSGABE                 lists the pages found
//   druckbild AUSGABE -o SEITE.png    page 1 into SEITE.png, page 2 into SEITE-2.png, ...
//   druckbild AUSGABE -o SEITE.pbm    the same as portable bitmaps (P4)
//
// Exit code 0, or 1 with a German message when the output holds no readable page.
#include <png.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/druckbild/seite.h"
#include "tools/input.h"

namespace {

using merida::druckbild::Seite;

int fehler(const std::string& text) {
    std::fprintf(stderr, "druckbild: %s\n", text.c_str());
    return 1;
}

bool endetAuf(const std::string& s, const std::string& e) {
    if (s.size() < e.size()) return false;
    for (std::size_t k = 0; k < e.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - e.size() + k])) != e[k]) return false;
    return true;
}

// One packed row, bit 7 of byte 0 the leftmost dot; black is `schwarz`.
std::string zeile(const Seite& s, int y, int schwarz) {
    std::string z(static_cast<std::size_t>((s.breite + 7) / 8), static_cast<char>(schwarz ? 0 : 0xFF));
    for (int x = 0; x < s.breite; ++x)
        if (s.schwarz(x, y)) z[static_cast<std::size_t>(x / 8)] ^= static_cast<char>(0x80 >> (x % 8));
    return z;
}

bool pbmSchreiben(const Seite& s, const std::string& name) {
    std::ofstream out(name, std::ios::binary);
    out << "P4\n# " << merida::druckbild::artName(s.art) << " " << s.dpiX << "x" << s.dpiY << " dpi\n"
        << s.breite << " " << s.hoehe << "\n";
    for (int y = 0; y < s.hoehe; ++y) out << zeile(s, y, 1);
    return static_cast<bool>(out.flush());
}

bool pngSchreiben(const Seite& s, const std::string& name) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool gut = png && info;
    if (gut && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(s.breite), static_cast<png_uint_32>(s.hoehe), 1,
                     PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The printer's resolution, so a viewer shows the page at its size.
        png_set_pHYs(png, info, static_cast<png_uint_32>(s.dpiX / 0.0254 + 0.5),
                     static_cast<png_uint_32>(s.dpiY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
        png_write_info(png, info);
        for (int y = 0; y < s.hoehe; ++y) {
            std::string z = zeile(s, y, 0);  // grey 0 is black
            png_write_row(png, reinterpret_cast<png_const_bytep>(z.data()));
        }
        png_write_end(png, nullptr);
    } else {
        gut = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && gut;
}

// SEITE.png for page 1, SEITE-2.png for page 2, ...
std::string seitenName(const std::string& name, std::size_t nummer) {
    if (nummer == 1) return name;
    std::size_t punkt = name.rfind('.');
    return name.substr(0, punkt) + "-" + std::to_string(nummer) + name.substr(punkt);
}

}  // namespace

int main(int argc, char** argv) {
    std::string eingabe, ausgabe;
    bool aufrufGut = true;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a == "-o" && k + 1 < argc) ausgabe = argv[++k];
        else if (eingabe.empty() && (a == "-" || a[0] != '-')) eingabe = a;
        else aufrufGut = false;
    }
    if (eingabe.empty() || !aufrufGut)
        return fehler("Aufruf: druckbild AUSGABE [-o SEITE.png | -o SEITE.pbm]  (AUSGABE - liest die "
                      "Standardeingabe)");
    bool png = endetAuf(ausgabe, ".png");
    if (!ausgabe.empty() && !png && !endetAuf(ausgabe, ".pbm"))
        return fehler(ausgabe + ": das Bild muss auf .png oder .pbm enden");

    std::string bytes;
    if (eingabe == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (std::string warum; !merida::tools::readInput(eingabe, SIZE_MAX, bytes, warum)) {
        // a FIFO or a device is read through standard input ("-"), where the user sees it wait
        return fehler(eingabe + ": " + warum);
    }
    std::vector<Seite> seiten;
    std::string warum;
    if (!merida::druckbild::seitenLesen(bytes, seiten, warum)) return fehler(eingabe + ": " + warum);
    for (std::size_t k = 0; k < seiten.size(); ++k) {
        const Seite& s = seiten[k];
        std::string name = ausgabe.empty() ? "" : seitenName(ausgabe, k + 1);
        std::printf("Seite %zu: %s, %d x %d Punkte, %d x %d dpi%s%s\n", k + 1,
                    std::string(merida::druckbild::artName(s.art)).c_str(), s.breite, s.hoehe, s.dpiX, s.dpiY,
                    name.empty() ? "" : " -> ", name.c_str());
        if (!name.empty() && !(png ? pngSchreiben(s, name) : pbmSchreiben(s, name)))
            return fehler(name + ": kann nicht geschrieben werden");
    }
    return 0;
}
