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
    const std::uint8_t* p = s.punkte.data() + static_cast<std::size_t>(y) * s.breite;
    for (int x = 0; x < s.breite; x += 8) {
        unsigned acht = 0;
        for (int k = 0; k < 8; ++k) acht |= (x + k < s.breite ? p[x + k] : 0u) << (7 - k);
        z[static_cast<std::size_t>(x / 8)] ^= static_cast<char>(acht);
    }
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

// One PDF for all pages: each page the sheet, the dots on it as a 1-bit image mask at
// the printer's resolution, where the printer put them.
class Pdf {
public:
    explicit Pdf(std::string name) : name_(std::move(name)) {}
    ~Pdf() { schliessen(); }
    bool seite(const Seite& s) {
        constexpr double kPunkt = 72;  // PDF units per inch
        if (!flaeche_) {
            flaeche_ = cairo_pdf_surface_create(name_.c_str(), s.blattBreite * kPunkt, s.blattHoehe * kPunkt);
            cairo_pdf_surface_set_metadata(flaeche_, CAIRO_PDF_METADATA_CREATOR, "druckbild");
        }
        if (cairo_surface_status(flaeche_) != CAIRO_STATUS_SUCCESS) return false;
        cairo_pdf_surface_set_size(flaeche_, s.blattBreite * kPunkt, s.blattHoehe * kPunkt);
        cairo_surface_t* bild = cairo_image_surface_create(CAIRO_FORMAT_A1, s.breite, s.hoehe);
        if (cairo_surface_status(bild) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(bild);
            return false;
        }
        cairo_surface_flush(bild);
        unsigned char* d = cairo_image_surface_get_data(bild);
        int schritt = cairo_image_surface_get_stride(bild);
        // A1 packs dots into 32-bit words in the machine's order: the first dot is the
        // lowest bit on a little-endian machine.
        for (int y = 0; y < s.hoehe; ++y)
            for (int x = 0; x < s.breite; ++x)
                if (s.schwarz(x, y)) {
                    auto* wort = reinterpret_cast<std::uint32_t*>(d + static_cast<std::ptrdiff_t>(y) * schritt) + x / 32;
                    *wort |= std::endian::native == std::endian::little ? 1u << (x % 32) : 0x80000000u >> (x % 32);
                }
        cairo_surface_mark_dirty(bild);
        cairo_t* cr = cairo_create(flaeche_);
        cairo_translate(cr, (s.ursprungX + s.links / double(s.dpiX)) * kPunkt,
                        (s.ursprungY + s.oben / double(s.dpiY)) * kPunkt);
        cairo_scale(cr, kPunkt / s.dpiX, kPunkt / s.dpiY);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_pattern_t* maske = cairo_pattern_create_for_surface(bild);
        cairo_pattern_set_filter(maske, CAIRO_FILTER_NEAREST);
        cairo_mask(cr, maske);
        cairo_pattern_destroy(maske);
        cairo_show_page(cr);
        bool gut = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_destroy(bild);
        return gut;
    }
    bool schliessen() {
        if (!flaeche_) return true;
        cairo_surface_finish(flaeche_);
        bool gut = cairo_surface_status(flaeche_) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(flaeche_);
        flaeche_ = nullptr;
        return gut;
    }

private:
    std::string name_;
    cairo_surface_t* flaeche_ = nullptr;
};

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
        return fehler("Aufruf: druckbild AUSGABE [-o SEITE.png | -o SEITE.pbm | -o SEITE.pdf]  (AUSGABE - liest "
                      "die Standardeingabe)");
    bool png = endetAuf(ausgabe, ".png"), pdf = endetAuf(ausgabe, ".pdf");
    if (!ausgabe.empty() && !png && !pdf && !endetAuf(ausgabe, ".pbm"))
        return fehler(ausgabe + ": das Bild muss auf .png, .pbm oder .pdf enden");

    std::ifstream datei;
    if (eingabe != "-") {
        // a FIFO or a device is read through standard input ("-"), where the user sees it wait
        if (std::string warum; !merida::tools::openInput(eingabe, datei, warum)) return fehler(eingabe + ": " + warum);
    }
    std::istream& in = eingabe == "-" ? std::cin : datei;
    if (in.peek() == std::char_traits<char>::eof()) return fehler(eingabe + ": die Ausgabe ist leer");

    merida::druckbild::Leser leser(in);
    Pdf buch(ausgabe);
    Seite s;
    std::size_t nummer = 0, gelesen = 0, verloren = 0;
    while (leser.naechste(s)) {
        ++nummer;
        for (const std::string& h : leser.hinweise()) std::fprintf(stderr, "druckbild: %s: %s\n", eingabe.c_str(), h.c_str());
        if (!s.fehler.empty()) {
            ++verloren;
            fehler(eingabe + ": Seite " + std::to_string(nummer) + (s.hatPunkte() ? " unvollständig, " : " nicht gelesen, ") +
                   s.fehler);
            if (!s.hatPunkte()) continue;
        }
        ++gelesen;
        std::string name = ausgabe.empty() ? "" : pdf ? ausgabe : seitenName(ausgabe, nummer);
        std::printf("Seite %zu: %s, %d x %d Punkte, %d x %d dpi%s%s\n", nummer,
                    std::string(merida::druckbild::artName(s.art)).c_str(), s.breite, s.hoehe, s.dpiX, s.dpiY,
                    name.empty() ? "" : " -> ", name.c_str());
        std::fflush(stdout);
        if (!name.empty() && !(pdf ? buch.seite(s) : png ? pngSchreiben(s, name) : pbmSchreiben(s, name)))
            return fehler(name + ": kann nicht geschrieben werden");
    }
    for (const std::string& h : leser.hinweise()) std::fprintf(stderr, "druckbild: %s: %s\n", eingabe.c_str(), h.c_str());
    if (!buch.schliessen()) return fehler(ausgabe + ": kann nicht geschrieben werden");
    if (nummer == 0) return fehler(eingabe + ": keine Seite gefunden");
    if (verloren > 0)
        return fehler(eingabe + ": " + std::to_string(verloren) + " von " + std::to_string(nummer) +
                      (nummer == 1 ? " Seite" : " Seiten") + " nicht ganz gelesen");
    return 0;
}
