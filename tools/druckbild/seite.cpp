// The three readers of printer output and the loop over the pages of one output.
#include "tools/druckbild/seite.h"

namespace merida::druckbild {
namespace {

constexpr int kGroesste = 20000;  // more dots across or down than any printer has

struct Leser {
    std::string_view s;
    std::size_t at = 0;
    std::string& warum;

    bool ende() const { return at >= s.size(); }
    bool fehler(const std::string& was) {
        warum = "Byte " + std::to_string(at) + ": " + was;
        return false;
    }
    bool folgt(std::string_view b) const { return s.substr(at, b.size()) == b; }
    bool erwarte(std::string_view b, const char* was) {
        if (s.size() - at < b.size() && s.substr(at) == b.substr(0, s.size() - at))
            return fehler(std::string("die Ausgabe endet vor dem Ende der Seite (") + was + " erwartet)");
        if (!folgt(b)) return fehler(std::string(was) + " erwartet");
        at += b.size();
        return true;
    }
    bool nimm(std::size_t n, const char*& p) {
        if (s.size() - at < n) return fehler("die Ausgabe endet mitten in der Seite");
        p = s.data() + at;
        at += n;
        return true;
    }
    std::uint8_t byte(std::size_t k) const { return static_cast<std::uint8_t>(s[k]); }
};

void neueSeite(Seite& seite, Art art, int breite, int dpiX, int dpiY) {
    seite = Seite{};
    seite.art = art;
    seite.breite = breite;
    seite.dpiX = dpiX;
    seite.dpiY = dpiY;
}

// Appends rows of white dots until the page is `hoehe` high.
void wachsen(Seite& seite, int hoehe) {
    seite.hoehe = hoehe;
    seite.punkte.resize(static_cast<std::size_t>(seite.breite) * hoehe, 0);
}

// One PCL escape sequence "ESC x y value letter ..." as the drivers write it: a
// parameter character, a group character, then value-letter pairs, lower-case
// letters combining, an upper-case one ending the sequence. Fills in the letters and
// values of the pairs (at most 8).
struct PclBefehl {
    char parameter = 0, gruppe = 0;
    int anzahl = 0;
    char buchstabe[8] = {};
    long wert[8] = {};
};

bool pclBefehl(Leser& l, PclBefehl& b) {
    b = PclBefehl{};
    if (!l.erwarte("\033", "PCL-Befehl (ESC)")) return false;
    if (l.ende()) return l.fehler("die Ausgabe endet mitten in einem PCL-Befehl");
    b.parameter = l.s[l.at++];
    if (b.parameter == 'E') return true;  // reset: ESC E alone
    if (l.ende()) return l.fehler("die Ausgabe endet mitten in einem PCL-Befehl");
    b.gruppe = l.s[l.at++];
    for (;;) {
        long v = 0;
        int ziffern = 0;
        if (!l.ende() && (l.s[l.at] == '+' || l.s[l.at] == '-')) ++l.at;
        while (!l.ende() && l.s[l.at] >= '0' && l.s[l.at] <= '9' && ziffern < 6) {
            v = v * 10 + (l.s[l.at++] - '0');
            ++ziffern;
        }
        if (l.ende()) return l.fehler("die Ausgabe endet mitten in einem PCL-Befehl");
        char c = l.s[l.at];
        bool klein = c >= 'a' && c <= 'z', gross = c >= 'A' && c <= 'Z';
        if (!klein && !gross) return l.fehler("unlesbarer PCL-Befehl");
        if (b.anzahl == 8) return l.fehler("zu langer PCL-Befehl");
        ++l.at;
        b.buchstabe[b.anzahl] = static_cast<char>(gross ? c : c - 32);
        b.wert[b.anzahl++] = v;
        if (gross) return true;
    }
}

bool pclSeite(Leser& l, Seite& seite) {
    if (!l.erwarte("\033E", "PCL-Rücksetzen (ESC E)")) return false;
    int dpi = 0;
    PclBefehl b;
    for (;;) {  // the page set-up up to the start of raster graphics
        std::size_t vor = l.at;
        if (!pclBefehl(l, b)) return false;
        if (b.parameter == '*' && b.gruppe == 't' && b.buchstabe[0] == 'R') dpi = static_cast<int>(b.wert[0]);
        if (b.parameter == '*' && b.gruppe == 'r' && b.buchstabe[0] == 'A') break;
        if (b.parameter == '*' && b.gruppe == 'b') {
            l.at = vor;
            return l.fehler("Rasterzeile vor dem Start der Rastergrafik (ESC *rA)");
        }
    }
    if (dpi <= 0 || dpi > 1200) return l.fehler("keine Auflösung (ESC *t#R) vor der Rastergrafik");
    neueSeite(seite, Art::Pcl, 0, dpi, dpi);
    int y = 0;
    for (;;) {
        std::size_t vor = l.at;
        if (!pclBefehl(l, b)) return false;
        if (b.parameter == '*' && b.gruppe == 'r' && b.buchstabe[0] == 'B') break;
        if (!(b.parameter == '*' && b.gruppe == 'b' && b.buchstabe[0] == 'W' && b.anzahl == 1)) {
            l.at = vor;
            return l.fehler("Rasterzeile (ESC *b#W) oder Grafikende (ESC *rB) erwartet");
        }
        long n = b.wert[0];
        if (n <= 0 || 8 * n > kGroesste) return l.fehler("unmögliche Zeilenlänge " + std::to_string(n));
        if (y == 0) seite.breite = static_cast<int>(8 * n);
        if (8 * n != seite.breite) return l.fehler("Rasterzeile anderer Länge als die erste");
        if (y == kGroesste) return l.fehler("mehr Zeilen als ein Blatt hat");
        const char* p = nullptr;
        if (!l.nimm(static_cast<std::size_t>(n), p)) return false;
        wachsen(seite, y + 1);
        std::uint8_t* zeile = &seite.punkte[static_cast<std::size_t>(y) * seite.breite];
        for (int x = 0; x < seite.breite; ++x) zeile[x] = static_cast<std::uint8_t>(p[x / 8]) >> (7 - x % 8) & 1;
        ++y;
    }
    if (y == 0) return l.fehler("Seite ohne Rasterzeile");
    return l.erwarte("\f\033E", "Seitenvorschub und Rücksetzen (FF ESC E)");
}

// The dot-matrix pages: "\r\n", passes of header, columns and "\r\n", then "\f ESC @".
// A 24-pin pass is ESC 3 24 ESC < ESC * 39 nL nH and three bytes a column; a 9-pin
// pass is ESC 3 24 ESC < ESC L nL nH and one byte a column.
bool nadelSeite(Leser& l, Seite& seite) {
    if (!l.erwarte("\r\n", "Grafikanfang (CR LF)")) return false;
    const std::string_view kopf24("\x1B\x33\x18\x1B\x3C\x1B\x2A\x27", 8), kopf9("\x1B\x33\x18\x1B\x3C\x1B\x4C", 7);
    bool erster = true;
    int y = 0;
    for (;;) {
        // The page end, or what is left of it when the output was cut there.
        if (!erster && std::string_view("\f\033@").starts_with(l.s.substr(l.at, 3))) break;
        Art art = l.folgt(kopf24) ? Art::Nadel24 : Art::Nadel9;
        if (!l.folgt(kopf24) && !l.folgt(kopf9))
            return l.fehler(erster ? "Kopf eines Nadeldurchgangs (ESC 3 24 ESC < ESC * 39 oder ESC L) erwartet"
                                   : "Kopf eines Nadeldurchgangs oder Seitenende (FF ESC @) erwartet");
        if (!erster && art != seite.art) return l.fehler("Durchgang einer anderen Nadelzahl als der erste");
        l.at += art == Art::Nadel24 ? kopf24.size() : kopf9.size();
        const char* p = nullptr;
        if (!l.nimm(2, p)) return false;
        int breite = static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8;
        if (breite == 0 || breite > kGroesste) return l.fehler("unmögliche Breite " + std::to_string(breite));
        if (erster) {
            if (art == Art::Nadel24) neueSeite(seite, art, breite, 180, 180);
            else neueSeite(seite, art, breite, 120, 72);
        } else if (breite != seite.breite) {
            return l.fehler("Durchgang anderer Breite als der erste");
        }
        erster = false;
        int reihen = art == Art::Nadel24 ? 24 : 8;
        if (y + reihen > kGroesste) return l.fehler("mehr Zeilen als ein Blatt hat");
        if (!l.nimm(static_cast<std::size_t>(breite) * (reihen / 8), p)) return false;
        wachsen(seite, y + reihen);
        for (int x = 0; x < breite; ++x)
            for (int r = 0; r < reihen; ++r) {
                auto b = static_cast<std::uint8_t>(p[static_cast<std::size_t>(x) * (reihen / 8) + r / 8]);
                if (b >> (7 - r % 8) & 1) seite.punkte[static_cast<std::size_t>(y + r) * breite + x] = 1;
            }
        y += reihen;
        if (!l.erwarte("\r\n", "Ende des Durchgangs (CR LF)")) return false;
    }
    return l.erwarte("\f\033@", "Seitenende (FF ESC @)");
}

}  // namespace

std::string_view artName(Art a) {
    switch (a) {
    case Art::Pcl: return "PCL";
    case Art::Nadel24: return "24-Nadel";
    case Art::Nadel9: return "9-Nadel";
    }
    return "";
}

bool seitenLesen(std::string_view bytes, std::vector<Seite>& seiten, std::string& warum) {
    seiten.clear();
    if (bytes.empty()) {
        warum = "die Ausgabe ist leer";
        return false;
    }
    Leser l{bytes, 0, warum};
    while (!l.ende()) {
        Seite seite;
        bool gut = l.folgt("\033E") ? pclSeite(l, seite) : l.folgt("\r\n") ? nadelSeite(l, seite)
                 : l.fehler("keine Seite eines PCL-, 24-Nadel- oder 9-Nadel-Druckers (Grafikseiten beginnen "
                            "mit ESC E oder CR LF)");
        if (!gut) {
            warum = "Seite " + std::to_string(seiten.size() + 1) + ", " + warum;
            return false;
        }
        seiten.push_back(std::move(seite));
    }
    return true;
}

}  // namespace merida::druckbild
