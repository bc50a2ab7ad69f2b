// What the two readers of druckbild share: the input a buffer at a time (Quelle), the
// page being built row by row (Blatt), and the reader's state across pages (Zustand).
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/druckbild/seite.h"

namespace merida::druckbild {

constexpr long kGroesste = 16000;  // more dots across or down than any sheet has at its resolution
constexpr long kFlaeche = 72'000'000;  // more dots than an A3 sheet at 600 dpi: a page no printer has

// The bytes of the input; only what has not been read yet and one buffer are kept.
class Quelle {
public:
    explicit Quelle(std::istream& in) : strom_(&in) {}
    explicit Quelle(std::string_view b) : sicht_(b) {}
    // The byte k ahead of the reading position, -1 past the end of the input.
    int sieh(std::size_t k = 0) {
        if (pos_ + k >= sicht_.size() && !fuellen(k + 1)) return -1;
        return static_cast<std::uint8_t>(sicht_[pos_ + k]);
    }
    int nimm() {
        int c = sieh();
        if (c >= 0) ++pos_;
        return c;
    }
    // The next n bytes, fewer at the end of the input; valid until the next call.
    std::string_view nimm(std::size_t n) {
        if (pos_ + n > sicht_.size()) fuellen(n);
        std::string_view v = sicht_.substr(pos_, n);
        pos_ += v.size();
        return v;
    }
    bool ende() { return sieh() < 0; }
    bool folgt(std::string_view b) {
        for (std::size_t k = 0; k < b.size(); ++k)
            if (sieh(k) != static_cast<std::uint8_t>(b[k])) return false;
        return true;
    }
    std::uint64_t stelle() const { return basis_ + pos_; }

private:
    bool fuellen(std::size_t n);
    std::istream* strom_ = nullptr;
    std::string puffer_;
    std::string_view sicht_;
    std::size_t pos_ = 0;
    std::uint64_t basis_ = 0;
};

// The page being built: rows of dots from the first row anything was printed on, each
// from the printer's origin across, on a grid of dpiX x dpiY. A printed dot marks the
// area as covered even when it is white, so a white row the printer was sent counts.
class Blatt {
public:
    void anfangen(int dpiX, int dpiY);
    int dpiX() const { return dpiX_; }
    int dpiY() const { return dpiY_; }
    // Puts `n` dots of packed bits (bit 7 first) at dot x, y of the grid; dots off the
    // sheet's possible area are cut off (noted in `abgeschnitten`).
    void bits(long x, long y, const std::uint8_t* b, long n);
    void punkt(long x, long y, bool schwarz);
    // Marks row y as covered (a white row the printer was sent).
    void beruehren(long y) { zeile(y); }
    // Refines the grid by whole factors, every dot keeping its place on the sheet.
    void verfeinern(int kx, int ky);
    bool leer() const { return zeilen_.empty(); }
    bool abgeschnitten = false;
    // The page would have more than kFlaeche dots (then nothing more is put on it).
    bool zuGross() const {
        return zuGross_ || (breit_ && (maxX_ - minX_) * static_cast<long>(zeilen_.size()) > kFlaeche);
    }
    // The covered area into the page: its dots, size and place.
    void abschliessen(Seite& s) const;

private:
    std::vector<std::uint8_t>* zeile(long y);
    int dpiX_ = 0, dpiY_ = 0;
    long oben_ = 0, minX_ = 0, maxX_ = 0;
    bool breit_ = false;  // some dot across was covered
    long belegt_ = 0;     // dots held in all rows
    bool zuGross_ = false;
    std::deque<std::vector<std::uint8_t>> zeilen_;
};

// A page the readers fill in; `fehler` empty while all is well.
struct Entwurf {
    Blatt blatt;
    Art art = Art::Pcl;
    std::string fehler;
    bool abgebrochen = false;  // cut off by the end of the input
    bool angefangen = false;   // something was sent that belongs to a page
    std::string stattPunkten;  // what the page held that is not drawn, for a page without dots
    long textZeichen = 0;
    std::uint64_t textAb = 0;
    double ursprungX = 0, ursprungY = 0, blattBreite = 210 / 25.4, blattHoehe = 297 / 25.4;  // A4
    void fehlerAn(std::uint64_t byte, const std::string& was) {
        if (fehler.empty()) fehler = "Byte " + std::to_string(byte) + ": " + was;
    }
    // An escape sequence the language does not have, at byte `an`: a page without dots
    // is named by the first of them.
    void unbekannt(std::uint64_t an, const std::string& befehl) {
        if (stattPunkten.empty())
            stattPunkten = "Byte " + std::to_string(an) + ": " + befehl +
                           " ist kein Befehl dieser Druckersprache (eine andere Sprache?)";
    }
    // A character of text at byte `an`: counted, not drawn.
    void text(std::uint64_t an) {
        angefangen = true;
        if (textZeichen++ == 0) textAb = an;
    }
    // The input ends at byte `an`, inside the page: what arrived is kept.
    void ohneEnde(std::uint64_t an) {
        fehlerAn(an, "die Ausgabe endet vor dem Ende der Seite (FF erwartet)");
        abgebrochen = true;
    }
};

// A byte as it appears in a message: "ESC", "FF", "'A'", "9Bh".
std::string zeichenName(int c);

// What a PCL printer keeps from page to page until it is reset (ESC E).
struct PclZustand {
    int dpi = 75;                // ESC *t#R
    int modus = 0;               // ESC *b#M
    double einheit = 300;        // ESC &u#D: PCL units per inch
    int groesse = 26;            // ESC &l#A: A4
    bool quer = false;           // ESC &l1O
    double versatzL = 0, versatzO = 0;  // ESC &l#U, ESC &l#Z, decipoints
    double x = 0, y = 0;         // the cursor from the logical page's origin, 1/7200 inch
    double vmi = 1200, hmi = 720;  // line and character spacing, 1/7200 inch
    bool raster = false;         // between the start and end of raster graphics
    double rasterX = 0;          // the raster's left edge, 1/7200 inch
    long rasterBreite = 0, rasterHoehe = 0, rasterZeilen = 0;  // ESC *r#S, ESC *r#T, rows so far
    std::vector<std::uint8_t> saat;  // the seed row: the last row, for delta-row compression
};

// What a dot-matrix printer keeps from page to page until it is reset (ESC @).
struct EscpZustand {
    int nadeln = 0;               // 9 or 24 once a command has told; 0 before (read as 9)
    char abstandArt = '2';        // the line-spacing command in effect: '0', '1', '2', '3', 'A', '+'
    int abstandN = 0;             // its parameter
    long x = 0, y = 0;            // print position from the left margin and the top of form, 1/10800 inch
    long links = 0;               // ESC l: the left margin, 1/10800 inch
    long zeichen = 1080;          // the width of a character (10 per inch), 1/10800 inch
    long einheit = 0;             // ESC ( U: the unit of ESC/P 2 positions, 1/10800 inch; 0 before
    long tabs[32] = {};           // ESC D: horizontal tab stops, 1/10800 inch; 0 ends
    bool eigeneTabs = false;
    bool grafik = false;          // ESC ( G: ESC/P 2 raster graphics mode
    int farbe = 0;                // ESC r
    double seitenLaenge = 0;      // ESC C, ESC ( C: inches; 0 before
    long obenRand = 0;            // ESC ( c: top margin, 1/10800 inch
};

// One page of the language the reader is in; the reader's position is the page's start.
// False when the input ends before anything of a page.
bool pclSeite(Leser::Zustand& z, Entwurf& e);
bool escpSeite(Leser::Zustand& z, Entwurf& e);

enum class Sprache { Unbekannt, Pcl, Escp };

struct Leser::Zustand {
    explicit Zustand(std::istream& in) : q(in) {}
    explicit Zustand(std::string_view b) : q(b) {}
    Quelle q;
    Sprache sprache = Sprache::Unbekannt;
    std::vector<std::string> hinweise;
    std::set<std::string> gesagt;
    PclZustand pcl;
    EscpZustand escp;
    // Says `text` once per input.
    void hinweis(const std::string& text) { hinweis(text, text); }
    // Says `text` the first time a thing (a command's name) comes up in the input; the
    // text may name where, a later one of the same thing is not said again.
    void hinweis(const std::string& was, const std::string& text) {
        if (gesagt.insert(was).second) hinweise.push_back(text);
    }
};

}  // namespace merida::druckbild
