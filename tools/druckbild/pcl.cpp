// The PCL 5 reader: one page of a laser or ink-jet printer's raster graphics, with the
// job wrapper around it. Every command is "ESC", a parameter character, a group
// character, then value-letter pairs (lower-case letters combine, an upper-case one
// ends the sequence); what each does is one row of the table below.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/druckbild/lesen.h"

namespace merida::druckbild {
namespace {

constexpr double kZoll = 7200;  // the cursor's unit: 1/7200 inch
constexpr std::size_t kZeile = kGroesste / 8;  // the longest row a sheet can take, bytes

struct PclLauf {
    Leser::Zustand& z;
    Entwurf& e;
    PclZustand& p;
    Quelle& q;
    std::uint64_t befehlAn = 0;  // where the current command began
    bool seiteZu = false;        // the page ended (form feed, reset with marks)
};

struct Wert {
    double v = 0;
    bool vorzeichen = false;  // "+" or "-": relative
    bool da = false;          // digits were given
    long ganz() const { return static_cast<long>(std::lround(std::clamp(v, -1e9, 1e9))); }
};

// The sheets the page-size command names: width and length in inches, and the left
// edge of the portrait logical page from the sheet's edge (the printer cannot print
// closer), in inches.
struct Blattmass {
    int code;
    double breite, hoehe, rand;
};
constexpr double kMm = 1 / 25.4;
constexpr Blattmass kBlaetter[] = {
    {1, 7.25, 10.5, 0.25},                          // Executive
    {2, 8.5, 11, 0.25},                             // Letter
    {3, 8.5, 14, 0.25},                             // Legal
    {6, 11, 17, 0.25},                              // Ledger
    {25, 148 * kMm, 210 * kMm, 71 / 300.0},         // A5
    {26, 210 * kMm, 297 * kMm, 71 / 300.0},         // A4
    {27, 297 * kMm, 420 * kMm, 71 / 300.0},         // A3
    {80, 3.875, 7.5, 0.25},                         // Monarch envelope
    {81, 4.125, 9.5, 0.25},                         // Commercial 10 envelope
    {90, 110 * kMm, 220 * kMm, 71 / 300.0},         // DL envelope
    {91, 162 * kMm, 229 * kMm, 71 / 300.0},         // C5 envelope
};

const Blattmass& blatt(int code) {
    for (const Blattmass& b : kBlaetter)
        if (b.code == code) return b;
    return kBlaetter[5];
}

void blattSetzen(PclLauf& l) {
    const Blattmass& b = blatt(l.p.groesse);
    l.e.blattBreite = b.breite;
    l.e.blattHoehe = b.hoehe;
    l.e.ursprungX = b.rand + l.p.versatzL / 720;
    l.e.ursprungY = l.p.versatzO / 720;
}

void zuruecksetzen(PclZustand& p) { p = PclZustand{}; }

// ---- the rows of raster graphics -----------------------------------------------------

// Decodes one transferred row into the seed row; false with the reason when it cannot.
bool zeileEntpacken(PclLauf& l, std::string_view d) {
    std::vector<std::uint8_t>& s = l.p.saat;
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(d[k]); };
    switch (l.p.modus) {
    case 0:  // unencoded: the bytes are the row
        s.assign(d.begin(), d.end());
        return true;
    case 1:  // run-length: pairs of a repeat count less one and a byte
        s.clear();
        for (std::size_t k = 0; k + 1 < d.size() && s.size() < kZeile; k += 2) s.insert(s.end(), byte(k) + 1u, byte(k + 1));
        return true;
    case 2:  // TIFF packbits: n < 128 copies n + 1 bytes, n > 128 repeats the next byte 257 - n times
        s.clear();
        for (std::size_t k = 0; k < d.size() && s.size() < kZeile;) {
            std::uint8_t n = byte(k++);
            if (n < 128) {
                std::size_t m = std::min<std::size_t>(n + 1u, d.size() - k);
                s.insert(s.end(), d.begin() + static_cast<long>(k), d.begin() + static_cast<long>(k + m));
                k += m;
            } else if (n > 128 && k < d.size()) {
                s.insert(s.end(), 257u - n, byte(k++));
            }
        }
        return true;
    case 3: {  // delta row: command bytes (count - 1 in bits 7-5, offset in 4-0, 31 = more offset bytes)
        std::size_t at = 0;
        for (std::size_t k = 0; k < d.size();) {
            std::uint8_t c = byte(k++);
            std::size_t anzahl = (c >> 5) + 1u, versatz = c & 31u;
            if (versatz == 31)
                for (std::uint8_t m = 255; m == 255 && k < d.size();) versatz += m = byte(k++);
            at += versatz;
            for (std::size_t j = 0; j < anzahl && k < d.size(); ++j, ++at) {
                if (at >= kZeile) return true;
                if (s.size() <= at) s.resize(at + 1, 0);
                s[at] = byte(k++);
            }
        }
        return true;
    }
    }
    l.e.fehlerAn(l.befehlAn, "Kompressionsart " + std::to_string(l.p.modus) + " (ESC *b" +
                                 std::to_string(l.p.modus) + "M) wird nicht gelesen");
    return false;
}

// The page's grid is the raster resolution of its first row.
bool rasterGitter(PclLauf& l) {
    Blatt& b = l.e.blatt;
    if (b.leer()) {
        if (b.dpiX() != l.p.dpi) b.anfangen(l.p.dpi, l.p.dpi);
        return true;
    }
    if (b.dpiX() == l.p.dpi) return true;
    if (l.p.dpi % b.dpiX() == 0) {
        b.verfeinern(l.p.dpi / b.dpiX(), l.p.dpi / b.dpiX());
        return true;
    }
    l.e.fehlerAn(l.befehlAn, "Rastergrafik in " + std::to_string(b.dpiX()) + " und " + std::to_string(l.p.dpi) +
                                 " dpi auf einer Seite wird nicht gelesen");
    return false;
}

void rasterAnfang(PclLauf& l, bool amCursor) {
    l.p.raster = true;
    l.p.rasterX = amCursor ? l.p.x : 0;
    l.p.rasterZeilen = 0;
    l.p.saat.clear();
}

long punkte(double zoll7200, int dpi) { return std::lround(zoll7200 * dpi / kZoll); }

void rasterZeile(PclLauf& l, std::string_view d) {
    l.e.angefangen = true;
    if (!l.p.raster) rasterAnfang(l, false);  // a row without a start begins graphics at the left edge
    if (!zeileEntpacken(l, d) || !rasterGitter(l)) return;
    long breite = static_cast<long>(l.p.saat.size()) * 8;
    if (l.p.rasterBreite > 0) {
        breite = l.p.rasterBreite;
        l.p.saat.resize(static_cast<std::size_t>((breite + 7) / 8), 0);
    }
    if (l.p.rasterHoehe == 0 || l.p.rasterZeilen < l.p.rasterHoehe) {
        long y = punkte(l.p.y, l.p.dpi);
        l.e.blatt.beruehren(y);
        l.e.blatt.bits(punkte(l.p.rasterX, l.p.dpi), y, l.p.saat.data(), breite);
    }
    ++l.p.rasterZeilen;
    l.p.y += kZoll / l.p.dpi;
}

// ---- the table ------------------------------------------------------------------------

using Tun = void (*)(PclLauf&, const Wert&);

struct Eintrag {
    char parameter, gruppe, buchstabe;  // ESC parameter group value letter
    Tun tun;                            // nothing: known, and nothing it does changes the dots
};

double relativ(double alt, const Wert& w, double einheit) {
    return w.vorzeichen ? alt + w.v * einheit : w.v * einheit;
}

constexpr Eintrag kBefehle[] = {
    // ESC &l#O: orientation, 0 portrait, 1 landscape (raster graphics follow the sheet, see ESC *r#F).
    {'&', 'l', 'O', [](PclLauf& l, const Wert& w) { l.p.quer = w.ganz() % 2 == 1; }},
    // ESC &l#A: page size (2 Letter, 3 Legal, 26 A4, ...).
    {'&', 'l', 'A', [](PclLauf& l, const Wert& w) { l.p.groesse = static_cast<int>(w.ganz()); blattSetzen(l); }},
    // ESC &l#U, ESC &l#Z: left and top offset registration, decipoints: moves the logical page.
    {'&', 'l', 'U', [](PclLauf& l, const Wert& w) { l.p.versatzL = w.v; blattSetzen(l); }},
    {'&', 'l', 'Z', [](PclLauf& l, const Wert& w) { l.p.versatzO = w.v; blattSetzen(l); }},
    // ESC &u#D: unit of measure, PCL units per inch (for ESC *p#X/Y).
    {'&', 'u', 'D', [](PclLauf& l, const Wert& w) { if (w.v >= 96 && w.v <= 7200) l.p.einheit = w.v; }},
    // ESC &l#D: lines per inch; ESC &l#C: vertical motion index, 1/48 inch; ESC &k#H: horizontal motion index, 1/120 inch.
    {'&', 'l', 'D', [](PclLauf& l, const Wert& w) { if (w.v > 0) l.p.vmi = kZoll / w.v; }},
    {'&', 'l', 'C', [](PclLauf& l, const Wert& w) { if (w.v >= 0) l.p.vmi = w.v * kZoll / 48; }},
    {'&', 'k', 'H', [](PclLauf& l, const Wert& w) { if (w.v >= 0) l.p.hmi = w.v * kZoll / 120; }},
    // ESC *p#X, ESC *p#Y: cursor position in PCL units, relative with a sign.
    {'*', 'p', 'X', [](PclLauf& l, const Wert& w) { l.p.x = relativ(l.p.x, w, kZoll / l.p.einheit); }},
    {'*', 'p', 'Y', [](PclLauf& l, const Wert& w) { l.p.y = relativ(l.p.y, w, kZoll / l.p.einheit); }},
    // ESC &a#H, ESC &a#V: cursor position in decipoints; ESC &a#C, ESC &a#R: in columns and rows.
    {'&', 'a', 'H', [](PclLauf& l, const Wert& w) { l.p.x = relativ(l.p.x, w, kZoll / 720); }},
    {'&', 'a', 'V', [](PclLauf& l, const Wert& w) { l.p.y = relativ(l.p.y, w, kZoll / 720); }},
    {'&', 'a', 'C', [](PclLauf& l, const Wert& w) { l.p.x = relativ(l.p.x, w, l.p.hmi); }},
    {'&', 'a', 'R', [](PclLauf& l, const Wert& w) { l.p.y = relativ(l.p.y, w, l.p.vmi); }},
    // ESC *t#R: raster graphics resolution, dots per inch.
    {'*', 't', 'R', [](PclLauf& l, const Wert& w) { if (!l.p.raster && w.v >= 75 && w.v <= 1200) l.p.dpi = static_cast<int>(w.ganz()); }},
    // ESC *r#A: start raster graphics, 0 at the left edge, 1 at the cursor (2, 3: the same, scaled).
    {'*', 'r', 'A', [](PclLauf& l, const Wert& w) { rasterAnfang(l, w.ganz() % 2 == 1); }},
    // ESC *rB, ESC *rC: end raster graphics (C also resets the compression mode).
    {'*', 'r', 'B', [](PclLauf& l, const Wert&) { l.p.raster = false; }},
    {'*', 'r', 'C', [](PclLauf& l, const Wert&) { l.p.raster = false; l.p.modus = 0; }},
    // ESC *r#S, ESC *r#T: raster width and height in dots (rows are cut or padded to them).
    {'*', 'r', 'S', [](PclLauf& l, const Wert& w) { l.p.rasterBreite = std::clamp(w.ganz(), 0L, kGroesste); }},
    {'*', 'r', 'T', [](PclLauf& l, const Wert& w) { l.p.rasterHoehe = std::clamp(w.ganz(), 0L, kGroesste); }},
    // ESC *r#F: raster presentation, 0 along the logical page, 3 along the sheet.
    {'*', 'r', 'F', [](PclLauf& l, const Wert& w) {
         if (l.p.quer && w.ganz() == 0) l.z.hinweis("Rastergrafik im Querformat (ESC &l1O ESC *r0F) ist wie im Hochformat gelegt");
     }},
    // ESC *b#M: compression mode of the rows: 0 none, 1 run-length, 2 TIFF, 3 delta row.
    {'*', 'b', 'M', [](PclLauf& l, const Wert& w) { l.p.modus = static_cast<int>(std::clamp(w.ganz(), 0L, 999L)); }},
    // ESC *b#Y: skip # raster rows (white), the seed row becomes white.
    {'*', 'b', 'Y', [](PclLauf& l, const Wert& w) {
         if (!l.p.raster) rasterAnfang(l, false);
         l.p.y += std::clamp(w.v, 0.0, double(kGroesste)) * kZoll / l.p.dpi;
         l.p.saat.assign(l.p.saat.size(), 0);
     }},
    // ESC &l#X copies, #L perforation skip, #E top margin, #F text length, #P page length,
    // #H paper source, #S simplex/duplex, #G output bin, #M media type, #T job separation;
    // ESC &a#L, #M left and right margin; ESC &k#G line termination; ESC &s#C line wrap;
    // ESC *r#U colour planes; ESC *c#F pattern control; ESC *v#N/#O/#T transparency and
    // pattern; ESC *l#O logical operation; fonts: ESC (#X, ESC (#U, ESC (s#P/H/V/S/B/T;
    // ESC &d#D / ESC &d@ underline; ESC &k#S pitch mode: none of them moves a dot.
    {'&', 'l', 'X', nullptr}, {'&', 'l', 'L', nullptr}, {'&', 'l', 'E', nullptr}, {'&', 'l', 'F', nullptr},
    {'&', 'l', 'P', nullptr}, {'&', 'l', 'H', nullptr}, {'&', 'l', 'S', nullptr}, {'&', 'l', 'G', nullptr},
    {'&', 'l', 'M', nullptr}, {'&', 'l', 'T', nullptr}, {'&', 'a', 'L', nullptr}, {'&', 'a', 'M', nullptr},
    {'&', 'k', 'G', nullptr}, {'&', 's', 'C', nullptr}, {'*', 'r', 'U', nullptr}, {'*', 'c', 'F', nullptr},
    {'*', 'v', 'N', nullptr}, {'*', 'v', 'O', nullptr}, {'*', 'v', 'T', nullptr}, {'*', 'l', 'O', nullptr},
    {'(', 0, 'X', nullptr}, {'(', 0, 'U', nullptr}, {'(', 0, '@', nullptr}, {')', 0, 'X', nullptr},
    {')', 0, 'U', nullptr}, {')', 0, '@', nullptr}, {'(', 's', 'P', nullptr}, {'(', 's', 'H', nullptr},
    {'(', 's', 'V', nullptr}, {'(', 's', 'S', nullptr}, {'(', 's', 'B', nullptr}, {'(', 's', 'T', nullptr},
    {')', 's', 'P', nullptr}, {')', 's', 'H', nullptr}, {')', 's', 'V', nullptr}, {')', 's', 'S', nullptr},
    {')', 's', 'B', nullptr}, {')', 's', 'T', nullptr}, {'&', 'd', 'D', nullptr}, {'&', 'd', '@', nullptr},
    {'&', 'k', 'S', nullptr},
};

// The commands followed by # bytes of data: raster rows and planes, fonts, characters,
// patterns, colour and dither data, transparent print data.
bool mitDaten(char parameter, char gruppe, char buchstabe) {
    static constexpr const char* kMitDaten[] = {"*bW", "*bV", "(sW", ")sW", "(fW", "*cW", "*vW",
                                                "*gW", "&nW", "&bW", "*mW", "*lW", "&pX"};
    for (const char* d : kMitDaten)
        if (d[0] == parameter && d[1] == gruppe && d[2] == buchstabe) return true;
    return false;
}

std::string befehlName(char parameter, char gruppe, const Wert& w, char buchstabe) {
    std::string s = "ESC ";
    s += parameter;
    if (gruppe) s += gruppe;
    s += w.da ? std::to_string(w.ganz()) : "#";
    if (buchstabe) s += buchstabe;
    return s;
}

void ausfuehren(PclLauf& l, char parameter, char gruppe, const Wert& w, char buchstabe) {
    if (parameter == '*' && gruppe == 'b' && buchstabe == 'W') {
        long n = std::clamp(w.ganz(), 0L, 1L << 20);
        std::string_view d = l.q.nimm(static_cast<std::size_t>(n));
        if (static_cast<long>(d.size()) < n) {
            l.e.abgebrochen = true;
            l.e.fehlerAn(l.befehlAn, "die Ausgabe endet mitten in einer Rasterzeile (ESC *b" + std::to_string(n) +
                                         "W, " + std::to_string(d.size()) + " Bytes da)");
        }
        rasterZeile(l, d);
        return;
    }
    if (mitDaten(parameter, gruppe, buchstabe)) {
        long n = std::clamp(w.ganz(), 0L, 1L << 30);
        const std::uint64_t an = l.q.stelle();
        for (long rest = n; rest > 0;) {
            std::string_view d = l.q.nimm(static_cast<std::size_t>(std::min(rest, 1L << 16)));
            if (d.empty()) break;
            rest -= static_cast<long>(d.size());
        }
        if (parameter == '&' && gruppe == 'p') {  // transparent print data: characters
            if (n > 0) {
                l.e.text(an);
                l.e.textZeichen += n - 1;
            }
        } else {
            l.z.hinweis(befehlName(parameter, gruppe, Wert{}, buchstabe),
                        befehlName(parameter, gruppe, Wert{}, buchstabe) + " (" + std::to_string(n) +
                            " Bytes Daten) wird übersprungen");
        }
        return;
    }
    for (const Eintrag& b : kBefehle)
        if (b.parameter == parameter && b.gruppe == gruppe && b.buchstabe == buchstabe) {
            if (b.tun) b.tun(l, w);
            return;
        }
    l.z.hinweis(befehlName(parameter, gruppe, Wert{}, buchstabe) + " wird übersprungen (nicht ausgewertet)");
}

// ---- the job around the pages ---------------------------------------------------------

// After ESC %-12345X: the lines of the job language. A language other than PCL is named
// and its bytes are skipped to the next job.
void jobZeilen(PclLauf& l) {
    for (;;) {
        while (l.q.sieh() == '\r' || l.q.sieh() == '\n') l.q.nimm();
        if (!l.q.folgt("@PJL")) return;
        std::uint64_t an = l.q.stelle();
        std::string zeile;
        for (int c; (c = l.q.sieh()) >= 0 && c != '\n' && c != 0x1B;) {
            l.q.nimm();
            if (zeile.size() < 200) zeile += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        std::size_t s = zeile.find("LANGUAGE");
        if (zeile.find("ENTER") != std::string::npos && s != std::string::npos && zeile.find("PCL", s) == std::string::npos) {
            l.e.fehlerAn(an, "ein Auftrag in einer anderen Sprache (" + zeile.substr(0, zeile.find('\r')) +
                                 "), keine Seite eines PCL- oder ESC/P-Druckers");
            while (!l.q.ende() && !l.q.folgt("\033%-12345X")) l.q.nimm();
            l.seiteZu = true;
            return;
        }
    }
}

// Between ESC %#B and ESC %#A (or a reset): HP-GL/2, not drawn.
void hpgl2(PclLauf& l) {
    l.z.hinweis("HP-GL/2-Grafik (ESC %#B) wird nicht dargestellt");
    if (l.e.stattPunkten.empty())
        l.e.stattPunkten = "Byte " + std::to_string(l.befehlAn) + ": eine HP-GL/2-Zeichnung (ESC %#B), wird nicht dargestellt";
    l.e.angefangen = true;
    for (;;) {
        int c = l.q.sieh();
        if (c < 0) return;
        if (c == 0x1B && (l.q.sieh(1) == '%' || l.q.sieh(1) == 'E')) return;
        l.q.nimm();
    }
}

// One escape sequence at the reading position.
void escape(PclLauf& l) {
    Quelle& q = l.q;
    l.befehlAn = q.stelle();
    // A reset or a new job ends a page that has marks on it; they are read again as the next page's start.
    if (l.e.angefangen && (q.folgt("\033E") || q.folgt("\033%-12345X"))) {
        l.seiteZu = true;
        return;
    }
    q.nimm();  // ESC
    int p = q.nimm();
    auto abgeschnitten = [&] {
        l.e.abgebrochen = true;
        l.e.fehlerAn(l.befehlAn, "die Ausgabe endet vor dem Ende der Seite, mitten in einem Befehl (ESC)");
    };
    if (p < 0) return abgeschnitten();
    if (p == 'E') {  // ESC E: reset
        zuruecksetzen(l.p);
        blattSetzen(l);
        return;
    }
    if (p < 0x21 || p > 0x2F) {  // two-character escapes: ESC 9 clear margins, ESC = half line feed, ESC Y/Z display
        if (p == '=') {
            l.p.y += l.p.vmi / 2;
        } else if (p != '9' && p != 'Y' && p != 'Z') {
            l.z.hinweis("ESC " + zeichenName(p) + " wird übersprungen (nicht ausgewertet)");
            l.e.unbekannt(l.befehlAn, "ESC " + zeichenName(p));
        }
        return;
    }
    char parameter = static_cast<char>(p), gruppe = 0;
    int c = q.sieh();
    if (c >= 0x60 && c <= 0x7E) gruppe = static_cast<char>(q.nimm());
    for (;;) {
        Wert w;
        c = q.sieh();
        bool minus = c == '-';
        if (c == '+' || c == '-') {
            w.vorzeichen = true;
            q.nimm();
        }
        double teil = 0;
        for (c = q.sieh(); (c >= '0' && c <= '9') || (c == '.' && teil == 0); c = q.sieh()) {
            q.nimm();
            if (c == '.') teil = 1;
            else if (teil > 0) w.v += (c - '0') * (teil /= 10);
            else if (w.v < 1e9) w.v = w.v * 10 + (c - '0');
            w.da = true;
        }
        if (minus) w.v = -w.v;
        if (c < 0) return abgeschnitten();
        bool klein = c >= 0x60 && c <= 0x7E, gross = c >= 0x40 && c <= 0x5E;
        if (!klein && !gross) {  // as a printer does: the sequence ends here, the byte is read as it is
            l.z.hinweis(befehlName(parameter, gruppe, w, 0) + " ohne Schlussbuchstaben",
                        befehlName(parameter, gruppe, w, 0) + " ohne Schlussbuchstaben (vor " + zeichenName(c) +
                            ", Byte " + std::to_string(q.stelle()) + ") wird übersprungen");
            return;
        }
        q.nimm();
        char buchstabe = static_cast<char>(klein ? c - 32 : c);
        if (parameter == '%' && gruppe == 0) {  // ESC %-12345X: job start; ESC %#B: HP-GL/2; ESC %#A: back to PCL
            if (buchstabe == 'X') {
                jobZeilen(l);
            } else if (buchstabe == 'B') {
                hpgl2(l);
            }
            return;
        }
        ausfuehren(l, parameter, gruppe, w, buchstabe);
        if (gross || l.e.abgebrochen) return;
    }
}

}  // namespace

bool pclSeite(Leser::Zustand& z, Entwurf& e) {
    PclLauf l{z, e, z.pcl, z.q};
    e.art = Art::Pcl;
    e.blatt.anfangen(l.p.dpi, l.p.dpi);
    blattSetzen(l);
    Quelle& q = z.q;
    while (!l.seiteZu) {
        int c = q.sieh();
        if (c < 0) {
            if (!e.angefangen) return false;
            e.ohneEnde(q.stelle());
            return true;
        }
        if (c == 0x1B) {
            escape(l);
            if (e.abgebrochen) return e.angefangen;
            continue;
        }
        q.nimm();
        switch (c) {
        case 0x0C:  // FF: the page is printed, the cursor goes to the top of the next
            e.angefangen = true;
            l.seiteZu = true;
            l.p.x = l.p.y = 0;
            l.p.raster = false;
            break;
        case 0x0D: l.p.x = 0; break;                        // CR
        case 0x0A: l.p.y += l.p.vmi; break;                 // LF
        case 0x09: l.p.x = (std::floor(l.p.x / (8 * l.p.hmi)) + 1) * 8 * l.p.hmi; break;  // HT
        case 0x08: if (l.p.x > 0) l.p.x -= l.p.hmi; break;  // BS
        default:
            if (c >= 0x20 && c != 0x7F) {  // a character: counted, not drawn
                e.text(q.stelle() - 1);
                l.p.x += l.p.hmi;
            }
        }
    }
    return true;
}

}  // namespace merida::druckbild
