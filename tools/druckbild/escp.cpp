// The ESC/P and ESC/P 2 reader: one page of a 9- or 24-pin dot-matrix printer (bit
// images of 8, 9 and 24 pins) or of ESC/P 2 raster graphics. Every command is "ESC" and
// a letter with a fixed number of parameter bytes, or a count of data bytes the
// parameters say; what each does is one row of the table below. Positions are kept in
// 1/10800 inch, which every unit of both families divides.
#include <algorithm>
#include <numeric>

#include "tools/druckbild/lesen.h"

namespace merida::druckbild {
namespace {

constexpr long kZoll = 10800;
constexpr int kFeinste = 720;  // the finest grid a page is read on, dots per inch

struct EscpLauf {
    Leser::Zustand& z;
    Entwurf& e;
    EscpZustand& p;
    Quelle& q;
    std::uint64_t befehlAn = 0;
    bool seiteZu = false;
};

int nadeln(const EscpLauf& l) { return l.p.nadeln ? l.p.nadeln : 9; }
// A command only 24-pin printers know: the printer is one.
void vierundzwanzig(EscpLauf& l) {
    if (l.p.nadeln == 0) l.p.nadeln = 24;
}
long wort(const std::uint8_t* a) { return a[0] | a[1] << 8; }
long vorzeichenWort(const std::uint8_t* a) { return static_cast<std::int16_t>(wort(a)); }
// The unit of ESC/P 2 positions: ESC ( U, else 1/360 inch.
long einheit(const EscpLauf& l) { return l.p.einheit ? l.p.einheit : kZoll / 360; }

long zeilenAbstand(const EscpLauf& l) {
    bool n24 = nadeln(l) == 24;
    switch (l.p.abstandArt) {
    case '0': return kZoll / 8;                              // ESC 0: 1/8 inch
    case '1': return 7 * kZoll / 72;                         // ESC 1: 7/72 inch
    case '3': return l.p.abstandN * (n24 ? kZoll / 180 : kZoll / 216);  // ESC 3 n: n/180 (24 pins), n/216 (9 pins)
    case 'A': return l.p.abstandN * (n24 ? kZoll / 60 : kZoll / 72);    // ESC A n: n/60, n/72
    case '+': return l.p.abstandN * (kZoll / 360);           // ESC + n, FS 3 n: n/360
    }
    return kZoll / 6;                                        // ESC 2: 1/6 inch
}

void zeilenVorschub(EscpLauf& l) {
    l.p.y += zeilenAbstand(l);
    l.p.x = l.p.links;
}

// ---- the grid of the page -------------------------------------------------------------

// The page's grid takes a dot every `schrittX` across and at `yPos`, `schrittY` down
// (1/10800 inch); it is refined when it does not. False with the reason when a page
// would need a grid finer than 720 dpi.
bool gitter(EscpLauf& l, long schrittX, long yPos, long schrittY) {
    Blatt& b = l.e.blatt;
    auto noetig = [](long schritt) { return static_cast<int>(kZoll / std::gcd(schritt, kZoll)); };
    int dx = noetig(schrittX);
    int dy = std::lcm(noetig(schrittY), noetig(std::abs(yPos) % kZoll == 0 ? kZoll : std::abs(yPos)));
    if (b.leer() && b.dpiX() == 0) {
        int basis = nadeln(l) == 24 ? 180 : 72;
        b.anfangen(dx, std::lcm(dy, basis) <= kFeinste ? std::lcm(dy, basis) : dy);
    }
    int neuX = std::lcm(b.dpiX() ? b.dpiX() : dx, dx), neuY = std::lcm(b.dpiY(), dy);
    if (neuX > kFeinste || neuY > kFeinste) {
        l.e.fehlerAn(l.befehlAn, "Bitbilder auf einem Raster feiner als " + std::to_string(kFeinste) +
                                     " dpi (" + std::to_string(neuX) + " x " + std::to_string(neuY) +
                                     ") werden nicht gelesen");
        return false;
    }
    if (b.dpiX() == 0) b.anfangen(neuX, neuY);
    b.verfeinern(neuX / b.dpiX(), neuY / b.dpiY());
    return true;
}

long gx(const EscpLauf& l, long x) { return x * l.e.blatt.dpiX() / kZoll; }
long gy(const EscpLauf& l, long y) { return y * l.e.blatt.dpiY() / kZoll; }

void farbeSagen(EscpLauf& l) {
    if (l.p.farbe != 0)
        l.z.hinweis("Farbe " + std::to_string(l.p.farbe) + " (ESC r " + std::to_string(l.p.farbe) + ") wird schwarz gezeigt");
}

// ---- bit images ------------------------------------------------------------------------

// The densities of ESC * m: dots per inch across, dots a column (8 or 24).
struct Dichte {
    int m, dpi, punkte;
};
constexpr Dichte kDichten[] = {
    {0, 60, 8},   {1, 120, 8},  {2, 120, 8},  {3, 240, 8}, {4, 80, 8}, {5, 72, 8}, {6, 90, 8}, {7, 144, 8},
    {32, 60, 24}, {33, 120, 24}, {38, 90, 24}, {39, 180, 24}, {40, 360, 24},
};

// A bit image of `n` columns, each `bytes` bytes (bit 7 the top pin), at `dpi` across;
// `neun`: the second byte of a column holds the ninth pin in bit 7 (ESC ^).
void bitbild(EscpLauf& l, int dpi, int punkte, long n, bool neun, const std::string& name) {
    l.e.angefangen = true;
    long bytes = neun ? 2 : punkte / 8;
    std::string_view d = l.q.nimm(static_cast<std::size_t>(n * bytes));
    if (static_cast<long>(d.size()) < n * bytes) {
        l.e.abgebrochen = true;
        l.e.fehlerAn(l.befehlAn, "die Ausgabe endet mitten in einem Bitbild (" + name + ", " + std::to_string(n) +
                                     " Spalten erwartet, " + std::to_string(d.size() / static_cast<std::size_t>(bytes)) + " da)");
        n = static_cast<long>(d.size()) / bytes;
    }
    if (punkte == 24) vierundzwanzig(l);
    // The pins of one column, 1/72 inch apart on 9 pins and 1/180 on 24; an 8-dot image
    // on a 24-pin printer has its dots 1/60 inch apart, each of three pins.
    bool dreifach = punkte == 8 && nadeln(l) == 24;
    long reihe = punkte == 24 ? kZoll / 180 : dreifach ? kZoll / 60 : kZoll / 72;
    long pin = dreifach ? kZoll / 180 : reihe;
    long spalte = kZoll / dpi;
    if (!gitter(l, spalte, l.p.y, pin)) return;
    farbeSagen(l);
    int zeilen = neun ? 9 : punkte;
    Blatt& b = l.e.blatt;
    for (int r = 0; r < zeilen; ++r)
        for (int k = 0; k < (dreifach ? 3 : 1); ++k) b.beruehren(gy(l, l.p.y + r * reihe + k * pin));
    for (long j = 0; j < n; ++j) {
        long x = gx(l, l.p.x + j * spalte);
        const auto* c = reinterpret_cast<const std::uint8_t*>(d.data()) + j * bytes;
        for (int r = 0; r < zeilen; ++r) {
            bool an = r == 8 ? (c[1] & 0x80) != 0 : (c[r / 8] >> (7 - r % 8) & 1) != 0;
            for (int k = 0; k < (dreifach ? 3 : 1); ++k) b.punkt(x, gy(l, l.p.y + r * reihe + k * pin), an);
        }
    }
    l.p.x += n * spalte;
}

void escStern(EscpLauf& l, int m, long n) {
    for (const Dichte& d : kDichten)
        if (d.m == m) return bitbild(l, d.dpi, d.punkte, n, false, "ESC * " + std::to_string(m));
    l.e.fehlerAn(l.befehlAn, "Bitbilddichte " + std::to_string(m) + " (ESC * " + std::to_string(m) +
                                 ") wird nicht gelesen");
    l.q.nimm(static_cast<std::size_t>(n));  // its data length is not known: the page is lost
}

// ESC . c v h m nL nH: ESC/P 2 raster graphics, m rows of n dots, v/3600 inch down and
// h/3600 inch across, uncompressed (c = 0) or run-length (c = 1: n < 128 copies n + 1
// bytes, n >= 128 repeats the next byte 257 - n times).
void raster(EscpLauf& l, const std::uint8_t* a) {
    l.e.angefangen = true;
    vierundzwanzig(l);
    int c = a[0], v = a[1], h = a[2], m = a[3];
    long n = wort(a + 4), zeile = (n + 7) / 8, gesamt = zeile * m;
    std::vector<std::uint8_t> bits;
    bits.reserve(static_cast<std::size_t>(gesamt));
    bool kurz = false;
    if (c == 0) {
        std::string_view d = l.q.nimm(static_cast<std::size_t>(gesamt));
        bits.assign(d.begin(), d.end());
        kurz = static_cast<long>(d.size()) < gesamt;
    } else if (c == 1) {
        while (static_cast<long>(bits.size()) < gesamt && !kurz) {
            int k = l.q.nimm();
            int b = k >= 128 ? l.q.nimm() : 0;
            if (k < 0 || b < 0) {
                kurz = true;
            } else if (k < 128) {
                std::string_view d = l.q.nimm(static_cast<std::size_t>(k + 1));
                bits.insert(bits.end(), d.begin(), d.end());
                kurz = static_cast<int>(d.size()) < k + 1;
            } else {
                bits.insert(bits.end(), static_cast<std::size_t>(257 - k), static_cast<std::uint8_t>(b));
            }
        }
    } else {
        l.e.fehlerAn(l.befehlAn, "Kompressionsart " + std::to_string(c) + " der Rastergrafik (ESC . " +
                                     std::to_string(c) + ") wird nicht gelesen");
        return;
    }
    if (kurz) {
        l.e.abgebrochen = true;
        l.e.fehlerAn(l.befehlAn, "die Ausgabe endet mitten in einer Rastergrafik (ESC . " + std::to_string(c) + ")");
    }
    if (v == 0 || h == 0) {
        l.e.fehlerAn(l.befehlAn, "Rastergrafik ohne Punktabstand (ESC . mit v oder h 0)");
        return;
    }
    long schrittX = 3L * h, schrittY = 3L * v;
    if (!gitter(l, schrittX, l.p.y, schrittY)) return;
    farbeSagen(l);
    bits.resize(static_cast<std::size_t>(gesamt), 0);
    Blatt& b = l.e.blatt;
    if (schrittX * b.dpiX() == kZoll) {  // one dot a grid column: whole rows at once
        for (int r = 0; r < m; ++r)
            b.bits(gx(l, l.p.x), gy(l, l.p.y + r * schrittY), bits.data() + r * zeile, n);
    } else {
        for (int r = 0; r < m; ++r)
            for (long j = 0; j < n; ++j)
                b.punkt(gx(l, l.p.x + j * schrittX), gy(l, l.p.y + r * schrittY),
                        (bits[static_cast<std::size_t>(r * zeile + j / 8)] >> (7 - j % 8) & 1) != 0);
    }
    l.p.x += n * schrittX;
}

// ---- ESC ( x nL nH data: the extended commands of ESC/P 2 ------------------------------

void erweitert(EscpLauf& l) {
    int befehl = l.q.nimm();
    std::string_view kopf = l.q.nimm(2);
    if (befehl < 0 || kopf.size() < 2) {
        l.e.abgebrochen = true;
        l.e.fehlerAn(l.befehlAn, "die Ausgabe endet vor dem Ende der Seite, mitten in einem Befehl (ESC ()");
        return;
    }
    long n = wort(reinterpret_cast<const std::uint8_t*>(kopf.data()));
    std::string_view d = l.q.nimm(static_cast<std::size_t>(n));
    if (static_cast<long>(d.size()) < n) {
        l.e.abgebrochen = true;
        l.e.fehlerAn(l.befehlAn, "die Ausgabe endet vor dem Ende der Seite, mitten in ESC ( " + zeichenName(befehl));
        return;
    }
    vierundzwanzig(l);
    const auto* a = reinterpret_cast<const std::uint8_t*>(d.data());
    switch (befehl) {
    case 'G': l.p.grafik = n >= 1 && a[0] == 1; return;              // ESC ( G 1 0 1: raster graphics mode
    case 'U':                                                        // ESC ( U 1 0 m: unit m/3600 inch
        if (n == 1 && a[0] > 0) l.p.einheit = 3L * a[0];
        else if (n == 5 && wort(a + 3) > 0) l.p.einheit = kZoll * a[1] / wort(a + 3);  // ESC ( U 5 0 P V H mL mH
        return;
    case 'C':                                                        // ESC ( C 2 0 mL mH: page length in units
        if (n >= 2) l.p.seitenLaenge = double(n == 4 ? wort(a) | wort(a + 2) << 16 : wort(a)) * einheit(l) / kZoll;
        return;
    case 'c':                                                        // ESC ( c 4 0 tL tH bL bH: top and bottom margin
        if (n >= 4) l.p.obenRand = (n == 8 ? wort(a) | wort(a + 2) << 16 : wort(a)) * einheit(l);
        return;
    case 'V':                                                        // ESC ( V 2 0 mL mH: absolute vertical position
        if (n >= 2) l.p.y = l.p.obenRand + (n == 4 ? wort(a) | wort(a + 2) << 16 : wort(a)) * einheit(l);
        return;
    case 'v':                                                        // ESC ( v 2 0 mL mH: relative vertical position
        if (n >= 2) l.p.y += (n == 4 ? static_cast<std::int32_t>(wort(a) | wort(a + 2) << 16) : vorzeichenWort(a)) * einheit(l);
        return;
    case '$':                                                        // ESC ( $ 4 0 m1..m4: absolute horizontal position
        if (n >= 4) l.p.x = l.p.links + (wort(a) | wort(a + 2) << 16) * einheit(l);
        return;
    case 'i': case 'e': case 'K': case 't': case '-': case 'A': case 'B': case 'D': case 'r': case 'S': case 'E':
        return;  // microweave, dot size, monochrome, character table, score lines, ...: no dot moves
    }
    l.z.hinweis("ESC ( " + zeichenName(befehl) + " wird übersprungen (nicht ausgewertet)");
}

// ---- the table ------------------------------------------------------------------------

using Tun = void (*)(EscpLauf&, const std::uint8_t*);

struct Eintrag {
    int code;   // the byte after ESC
    int laenge; // parameter bytes
    Tun tun;    // nothing: known, and nothing it does changes the dots
};

void abstand(EscpLauf& l, char art, int n) {
    l.p.abstandArt = art;
    l.p.abstandN = n;
}

void reset(EscpLauf& l) {
    EscpZustand alt = l.p;
    l.p = EscpZustand{};
    l.p.nadeln = alt.nadeln;  // the printer is the same
    l.p.y = alt.y;            // ESC @ does not move the paper
}

constexpr Eintrag kBefehle[] = {
    // ESC @: initialise the printer.
    {'@', 0, [](EscpLauf& l, const std::uint8_t*) { reset(l); }},
    // ESC 0, ESC 1, ESC 2: line spacing 1/8, 7/72, 1/6 inch; ESC 3 n, ESC A n: n/216 (n/180)
    // and n/72 (n/60) inch on 9 (24) pins; ESC + n: n/360 inch.
    {'0', 0, [](EscpLauf& l, const std::uint8_t*) { abstand(l, '0', 0); }},
    {'1', 0, [](EscpLauf& l, const std::uint8_t*) { abstand(l, '1', 0); }},
    {'2', 0, [](EscpLauf& l, const std::uint8_t*) { abstand(l, '2', 0); }},
    {'3', 1, [](EscpLauf& l, const std::uint8_t* a) { abstand(l, '3', a[0]); }},
    {'A', 1, [](EscpLauf& l, const std::uint8_t* a) { abstand(l, 'A', a[0]); }},
    {'+', 1, [](EscpLauf& l, const std::uint8_t* a) { vierundzwanzig(l); abstand(l, '+', a[0]); }},
    // ESC J n, ESC j n: feed the paper n/216 (24 pins: n/180) inch forward, backward.
    {'J', 1, [](EscpLauf& l, const std::uint8_t* a) { l.p.y += a[0] * (nadeln(l) == 24 ? kZoll / 180 : kZoll / 216); }},
    {'j', 1, [](EscpLauf& l, const std::uint8_t* a) { l.p.y -= a[0] * (nadeln(l) == 24 ? kZoll / 180 : kZoll / 216); }},
    // ESC $ nL nH: absolute horizontal position, 1/60 inch (ESC/P 2: the unit of ESC ( U).
    {'$', 2, [](EscpLauf& l, const std::uint8_t* a) { l.p.x = l.p.links + wort(a) * (l.p.einheit ? l.p.einheit : kZoll / 60); }},
    // ESC \ nL nH: relative horizontal position, 1/120 inch on 9 pins, 1/180 on 24 (ESC/P 2: the unit).
    {'\\', 2, [](EscpLauf& l, const std::uint8_t* a) {
         l.p.x += vorzeichenWort(a) * (l.p.einheit ? l.p.einheit : nadeln(l) == 24 ? kZoll / 180 : kZoll / 120);
     }},
    // ESC l n: left margin n characters; ESC Q n: right margin (nothing is printed past it here).
    {'l', 1, [](EscpLauf& l, const std::uint8_t* a) { l.p.links = a[0] * l.p.zeichen; l.p.x = l.p.links; }},
    {'Q', 1, nullptr},
    // ESC P, ESC M, ESC g: 10, 12, 15 characters per inch (the width of a character and a tab).
    {'P', 0, [](EscpLauf& l, const std::uint8_t*) { l.p.zeichen = kZoll / 10; }},
    {'M', 0, [](EscpLauf& l, const std::uint8_t*) { l.p.zeichen = kZoll / 12; }},
    {'g', 0, [](EscpLauf& l, const std::uint8_t*) { l.p.zeichen = kZoll / 15; }},
    // ESC U n, ESC <: unidirectional printing (the dots land where they would).
    {'U', 1, nullptr}, {'<', 0, nullptr},
    // ESC r n: ribbon colour.
    {'r', 1, [](EscpLauf& l, const std::uint8_t* a) { l.p.farbe = a[0]; }},
    // ESC R n, ESC t n: international and table character sets; ESC ! n master select;
    // ESC x, k, -, W, w, S, q, p, SP, I, i, s, m, a, h, /, %, EM n: type styles, paper and
    // feeder settings; ESC E F G H 4 5 T 6 7 8 9 # = > O: the same without a parameter;
    // ESC c, e, f, ? two bytes; ESC X, : three: none of them moves a dot.
    {'R', 1, nullptr}, {'t', 1, nullptr}, {'!', 1, nullptr}, {'x', 1, nullptr}, {'k', 1, nullptr},
    {'-', 1, nullptr}, {'W', 1, nullptr}, {'w', 1, nullptr}, {'S', 1, nullptr}, {'q', 1, nullptr},
    {'p', 1, nullptr}, {' ', 1, nullptr}, {'I', 1, nullptr}, {'i', 1, nullptr}, {'s', 1, nullptr},
    {'m', 1, nullptr}, {'a', 1, nullptr}, {'h', 1, nullptr}, {'/', 1, nullptr}, {'%', 1, nullptr},
    {0x19, 1, nullptr}, {'N', 1, nullptr}, {'E', 0, nullptr}, {'F', 0, nullptr}, {'G', 0, nullptr},
    {'H', 0, nullptr}, {'4', 0, nullptr}, {'5', 0, nullptr}, {'T', 0, nullptr}, {'6', 0, nullptr},
    {'7', 0, nullptr}, {'8', 0, nullptr}, {'9', 0, nullptr}, {'#', 0, nullptr}, {'=', 0, nullptr},
    {'>', 0, nullptr}, {'O', 0, nullptr}, {'c', 2, nullptr}, {'e', 2, nullptr}, {'f', 2, nullptr},
    {'?', 2, nullptr}, {'X', 3, nullptr}, {':', 3, nullptr},
    // ESC K, L, Y, Z nL nH: 8-dot bit images at 60, 120, 120 and 240 dpi.
    {'K', 2, [](EscpLauf& l, const std::uint8_t* a) { bitbild(l, 60, 8, wort(a), false, "ESC K"); }},
    {'L', 2, [](EscpLauf& l, const std::uint8_t* a) { bitbild(l, 120, 8, wort(a), false, "ESC L"); }},
    {'Y', 2, [](EscpLauf& l, const std::uint8_t* a) { bitbild(l, 120, 8, wort(a), false, "ESC Y"); }},
    {'Z', 2, [](EscpLauf& l, const std::uint8_t* a) { bitbild(l, 240, 8, wort(a), false, "ESC Z"); }},
    // ESC * m nL nH: bit image of density m (the table above).
    {'*', 3, [](EscpLauf& l, const std::uint8_t* a) { escStern(l, a[0], wort(a + 1)); }},
    // ESC ^ m nL nH: 9-dot bit image, 60 or 120 dpi, two bytes a column.
    {'^', 3, [](EscpLauf& l, const std::uint8_t* a) { bitbild(l, a[0] ? 120 : 60, 8, wort(a + 1), true, "ESC ^"); }},
    // ESC . c v h m nL nH: ESC/P 2 raster graphics.
    {'.', 6, [](EscpLauf& l, const std::uint8_t* a) { raster(l, a); }},
};

// ESC D n1 ... NUL: horizontal tabs at columns n; ESC B, ESC b: vertical tabs (skipped).
void tabsSetzen(EscpLauf& l, bool horizontal) {
    if (!horizontal && l.q.sieh() >= 0 && l.q.sieh(0) < 8) l.q.nimm();  // ESC b: the channel first
    int k = 0;
    for (int c; (c = l.q.nimm()) > 0;)
        if (horizontal && k < 31) l.p.tabs[k++] = c * l.p.zeichen;
    if (horizontal) {
        l.p.tabs[k] = 0;
        l.p.eigeneTabs = true;
    }
}

void tab(EscpLauf& l) {
    long von = l.p.x - l.p.links;
    if (!l.p.eigeneTabs) {  // every eight characters
        l.p.x = l.p.links + (von / (8 * l.p.zeichen) + 1) * 8 * l.p.zeichen;
        return;
    }
    for (int k = 0; k < 32 && l.p.tabs[k]; ++k)
        if (l.p.tabs[k] > von) {
            l.p.x = l.p.links + l.p.tabs[k];
            return;
        }
}

// ESC C n: page length n lines; ESC C 0 n: n inches.
void seitenLaenge(EscpLauf& l) {
    int n = l.q.nimm();
    if (n == 0) n = l.q.nimm(), l.p.seitenLaenge = n > 0 ? n : 0;
    else if (n > 0) l.p.seitenLaenge = double(n) * zeilenAbstand(l) / kZoll;
}

void escape(EscpLauf& l) {
    Quelle& q = l.q;
    l.befehlAn = q.stelle();
    q.nimm();
    int c = q.nimm();
    auto abgeschnitten = [&] {
        l.e.abgebrochen = true;
        l.e.fehlerAn(l.befehlAn, "die Ausgabe endet vor dem Ende der Seite, mitten in einem Befehl (ESC " +
                                     (c < 0 ? std::string() : zeichenName(c)) + ")");
    };
    if (c < 0) return abgeschnitten();
    if (c == 'D' || c == 'B' || c == 'b') return tabsSetzen(l, c == 'D');
    if (c == 'C') return seitenLaenge(l);
    if (c == '(') return erweitert(l);
    for (const Eintrag& b : kBefehle) {
        if (b.code != c) continue;
        std::string_view a = q.nimm(static_cast<std::size_t>(b.laenge));
        if (static_cast<int>(a.size()) < b.laenge) return abgeschnitten();
        std::uint8_t p[8] = {};
        std::copy(a.begin(), a.end(), p);
        if (b.tun) b.tun(l, p);
        return;
    }
    l.z.hinweis("ESC " + zeichenName(c), "ESC " + zeichenName(c) + " ist unbekannt und wird ohne Parameter übersprungen (Byte " +
                std::to_string(l.befehlAn) + ")");
    l.e.unbekannt(l.befehlAn, "ESC " + zeichenName(c));
}

}  // namespace

bool escpSeite(Leser::Zustand& z, Entwurf& e) {
    EscpLauf l{z, e, z.escp, z.q};
    Quelle& q = z.q;
    e.blatt.anfangen(0, 0);
    // The sheet: A4, as long as the page length says (ESC C, ESC ( C); the dots start at
    // its top left corner, the print head's first position.
    auto fertig = [&] {
        if (l.p.seitenLaenge > 0) e.blattHoehe = l.p.seitenLaenge;
        e.art = nadeln(l) == 24 ? Art::Nadel24 : Art::Nadel9;
        return true;
    };
    while (!l.seiteZu) {
        int c = q.sieh();
        if (c < 0) {
            if (!e.angefangen) return false;
            e.ohneEnde(q.stelle());
            return fertig();
        }
        if (c == 0x1B) {
            escape(l);
            if (e.abgebrochen) return e.angefangen && fertig();
            continue;
        }
        q.nimm();
        switch (c) {
        case 0x0C:  // FF: the page is out, the next one starts at its top of form
            e.angefangen = true;
            l.seiteZu = true;
            l.p.x = l.p.links;
            l.p.y = 0;
            break;
        case 0x0D: l.p.x = l.p.links; break;         // CR
        case 0x0A: case 0x0B: zeilenVorschub(l); break;  // LF, VT
        case 0x09: tab(l); break;                     // HT
        case 0x08: l.p.x = std::max(l.p.links, l.p.x - l.p.zeichen); break;  // BS
        case 0x0F: l.p.zeichen = kZoll / 17; break;   // SI: condensed
        case 0x12: l.p.zeichen = kZoll / 10; break;   // DC2: condensed off
        case 0x1C: {                                  // FS 3 n: line spacing n/360 inch
            int a = q.nimm(), n = q.nimm();
            if (a == '3' && n >= 0) {
                vierundzwanzig(l);
                abstand(l, '+', n);
            } else {
                l.z.hinweis("FS " + zeichenName(a) + " wird übersprungen (nicht ausgewertet)");
            }
            break;
        }
        default:
            if (c >= 0x20 && c != 0x7F) {  // a character: counted, not drawn
                e.text(q.stelle() - 1);
                l.p.x += l.p.zeichen;
            }
            // other control codes (DC1, SO, CAN, BEL, NUL, ...) move nothing
        }
    }
    return fertig();
}

}  // namespace merida::druckbild
