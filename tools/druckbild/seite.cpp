// The loop over the pages of one input: which language a page is in, the input a
// buffer at a time, the page's rows of dots, and the finished page.
#include "tools/druckbild/seite.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "tools/druckbild/lesen.h"

namespace merida::druckbild {

// Turns a printer's output into finished pages, one per call of naechste. Quelle supplies the
// bytes through a sliding window, and choosing the language only looks ahead in it. The routine of
// that language draws into a fresh Blatt, whose rows keep their own lengths until abschliessen
// squares them off into the Seite. Faults travel as text in the page itself, so naechste returns
// true for a faulty page and false when no further page comes.
constexpr std::size_t kPuffer = 1 << 16;

// Makes n bytes available from the reading position; false when fewer are left. A source over
// memory has no stream and nothing to add.
bool Quelle::fuellen(std::size_t n) {
    if (!strom_) return false;
    if (pos_ > 0) {  // what was read is dropped, so the buffer holds one window of the input
        puffer_.erase(0, pos_);
        // basis_ gains what pos_ loses, so their sum still counts from the start of the input.
        basis_ += pos_;
        pos_ = 0;
    }
    while (puffer_.size() < n) {
        std::size_t alt = puffer_.size();
        puffer_.resize(alt + std::max(kPuffer, n - alt));
        strom_->read(puffer_.data() + alt, static_cast<std::streamsize>(puffer_.size() - alt));
        puffer_.resize(alt + static_cast<std::size_t>(strom_->gcount()));
        if (puffer_.size() == alt) break;
    }
    // Erasing and resizing can move the buffer's bytes, so the view is set anew; views taken
    // earlier are no longer valid.
    sicht_ = puffer_;
    return puffer_.size() >= n;
}

void Blatt::anfangen(int dpiX, int dpiY) {
    *this = Blatt{};
    dpiX_ = dpiX;
    dpiY_ = dpiY;
}

// Finds row y, growing the page up or down to reach it. The rows between are added empty, so
// zeilen_ has no gaps and y - oben_ is the index: with oben_ = 10, asking for row 7 adds three
// rows in front. Null when y lies outside 0 to kGroesste - 1.
std::vector<std::uint8_t>* Blatt::zeile(long y) {
    if (y < 0 || y >= kGroesste) {
        abgeschnitten = true;
        return nullptr;
    }
    if (zeilen_.empty()) {
        oben_ = y;
        zeilen_.emplace_back();
    }
    while (y < oben_) {
        zeilen_.emplace_front();
        --oben_;
    }
    while (y >= oben_ + static_cast<long>(zeilen_.size())) zeilen_.emplace_back();
    return &zeilen_[static_cast<std::size_t>(y - oben_)];
}

namespace {

// The eight dots of a byte, one byte each (bit 7 first), for rows taken a byte at a time.
struct Achtel {
    std::uint8_t punkte[256][8];
    constexpr Achtel() : punkte{} {
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k) punkte[b][k] = b >> (7 - k) & 1;
    }
};
constexpr Achtel kAchtel;

}  // namespace

void Blatt::bits(long x, long y, const std::uint8_t* b, long n) {
    if (n <= 0) return;
    // Fetched before the clipping, so a row counts as covered even when its dots all fall off to
    // the side.
    std::vector<std::uint8_t>* z = zeile(y);
    if (!z) return;
    long von = std::max(x, 0L), bis = std::min(x + n, kGroesste);
    if (von != x || bis != x + n) abgeschnitten = true;
    if (von >= bis) return;
    long breite = breit_ ? std::max(maxX_, bis) - std::min(minX_, von) : bis - von;
    // Both bounds are checked before the row grows: the rectangle the page would fill and the dots
    // held in its rows. Once zuGross_ is set, later calls draw nothing.
    if (zuGross_ || breite * static_cast<long>(zeilen_.size()) > kFlaeche || belegt_ + bis > kFlaeche) {
        zuGross_ = true;
        return;
    }
    if (z->size() < static_cast<std::size_t>(bis)) {
        belegt_ += bis - static_cast<long>(z->size());
        z->resize(static_cast<std::size_t>(bis), 0);
    }
    // The covered columns run from minX_ up to, but not including, maxX_.
    minX_ = breit_ ? std::min(minX_, von) : von;
    maxX_ = breit_ ? std::max(maxX_, bis) : bis;
    breit_ = true;
    std::uint8_t* ziel = z->data();
    // Only a row cut off at the left starts inside a byte: with x = -3, k = 0 is bit 4 of the
    // first byte, and five dots lead to the next byte. Dots are set and not cleared, so white over
    // black stays black.
    long k = von;
    for (; k < bis && (k - x) % 8 != 0; ++k)
        if (b[(k - x) / 8] >> (7 - (k - x) % 8) & 1) ziel[k] = 1;
    for (; k + 8 <= bis; k += 8) {  // whole bytes: their dots are added to what is there
        const std::uint8_t* acht = kAchtel.punkte[b[(k - x) / 8]];
        for (int j = 0; j < 8; ++j) ziel[k + j] |= acht[j];
    }
    for (; k < bis; ++k)
        if (b[(k - x) / 8] >> (7 - (k - x) % 8) & 1) ziel[k] = 1;
}

void Blatt::punkt(long x, long y, bool schwarz) {
    std::uint8_t b = schwarz ? 0x80 : 0;
    bits(x, y, &b, 1);
}

void Blatt::verfeinern(int kx, int ky) {
    if (kx == 1 && ky == 1) return;
    // Rows count along with dots, because the added ones take room even when empty. The resolution
    // changes even if the page is given up.
    if ((belegt_ + static_cast<long>(zeilen_.size())) * kx * ky > kFlaeche) {
        zuGross_ = true;
        dpiX_ *= kx;
        dpiY_ *= ky;
        return;
    }
    belegt_ *= kx;
    std::deque<std::vector<std::uint8_t>> neu;
    for (std::size_t r = 0; r < zeilen_.size(); ++r) {
        // New rows go between the old ones, none after the last: three rows with ky = 2 become
        // five, with the dots in the first, third and fifth.
        if (r > 0)
            for (int k = 1; k < ky; ++k) neu.emplace_back();
        std::vector<std::uint8_t> z(zeilen_[r].size() * static_cast<std::size_t>(kx), 0);
        for (std::size_t x = 0; x < zeilen_[r].size(); ++x) z[x * static_cast<std::size_t>(kx)] = zeilen_[r][x];
        neu.push_back(std::move(z));
    }
    zeilen_ = std::move(neu);
    oben_ *= ky;
    minX_ *= kx;
    // maxX_ is one past the last dot: with maxX_ = 10 and kx = 2, dot 9 moves to 18 and maxX_
    // becomes 19.
    if (breit_) maxX_ = (maxX_ - 1) * kx + 1;
    dpiX_ *= kx;
    dpiY_ *= ky;
}

void Blatt::abschliessen(Seite& s) const {
    if (zuGross()) return;
    s.breite = static_cast<int>(maxX_ - minX_);
    s.hoehe = s.breite > 0 ? static_cast<int>(zeilen_.size()) : 0;
    s.links = static_cast<int>(minX_);
    s.oben = static_cast<int>(oben_);
    s.dpiX = dpiX_;
    s.dpiY = dpiY_;
    s.punkte.assign(static_cast<std::size_t>(s.breite) * s.hoehe, 0);
    for (int y = 0; y < s.hoehe; ++y) {
        const std::vector<std::uint8_t>& z = zeilen_[static_cast<std::size_t>(y)];
        long bis = std::min(static_cast<long>(z.size()), maxX_);
        // A row may end before maxX_ or even before minX_; what it lacks stays white from the
        // assign.
        if (bis > minX_)
            std::copy(z.begin() + minX_, z.begin() + bis, s.punkte.begin() + static_cast<long>(y) * s.breite);
    }
}

std::string zeichenName(int c) {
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
const char* fremd(Quelle& q) {
    if (q.folgt("%!")) return "ein PostScript-Programm (%!)";
    auto gross = [](int c) { return c >= 'A' && c <= 'Z'; };
    int c2 = q.sieh(2);
    // Two capitals and then a digit or one of these signs, as in "IN;" or "SP1", count as a
    // drawing; two capitals and a letter do not.
    if (gross(q.sieh(0)) && gross(q.sieh(1)) && (c2 == ';' || c2 == '-' || c2 == ',' || (c2 >= '0' && c2 <= '9')))
        return "eine HP-GL-Zeichnung";
    return nullptr;
}

// The language of the page starting here, from its first escape sequence.
Sprache spracheAn(Quelle& q, Sprache bisher) {
    if (q.folgt("@PJL")) return Sprache::Pcl;
    // The first ESC found decides alone; later ones are not weighed.
    for (std::size_t k = 0; k < 4096; ++k) {
        int c = q.sieh(k);
        if (c < 0) break;
        if (c != 0x1B) continue;
        int a = q.sieh(k + 1), b = q.sieh(k + 2);
        // ESC E (reset), ESC % (job or language switch), ESC & ..., ESC * r/t/b/p/c ...
        if (a == 'E' || a == '%' || a == '&') return Sprache::Pcl;
        // A lower-case letter in third place means PCL, as in ESC *r, while ESC ( G with its
        // capital falls through to ESC/P.
        if ((a == '*' || a == '(' || a == ')') && b >= 0x60 && b <= 0x7E) return Sprache::Pcl;
        if (a == '(' && b >= '0' && b <= '9') return Sprache::Pcl;
        return Sprache::Escp;
    }
    // Without an ESC the page stays in the language of the one before; a first page is taken as
    // ESC/P.
    return bisher == Sprache::Unbekannt ? Sprache::Escp : bisher;
}

}  // namespace

Leser::Leser(std::istream& in) : z_(std::make_unique<Zustand>(in)) {}
Leser::Leser(std::string_view bytes) : z_(std::make_unique<Zustand>(bytes)) {}
// Defined here because unique_ptr needs the complete Zustand to delete it.
Leser::~Leser() = default;

// Moves the notes out, so a later call gives only those added since.
std::vector<std::string> Leser::hinweise() { return std::move(z_->hinweise); }

bool Leser::naechste(Seite& seite) {
    Zustand& z = *z_;
    Quelle& q = z.q;
    seite = Seite{};
    for (;;) {
        if (q.ende()) return false;
        Entwurf e;
        // The foreign bytes make one faulty page and are skipped, so the next call starts behind
        // them.
        if (const char* was = fremd(q)) {
            e.fehlerAn(q.stelle(), std::string(was) + ", keine Seite eines PCL- oder ESC/P-Druckers");
            // such bytes run to the next printer command
            while (!q.ende() && q.sieh() != 0x1B) q.nimm();
            seite.fehler = e.fehler;
            return true;
        }
        z.sprache = spracheAn(q, z.sprache);
        bool da = z.sprache == Sprache::Pcl ? pclSeite(z, e) : escpSeite(z, e);
        if (!da) {
            // No page was begun: without a fault this is simply the end of the input.
            if (e.fehler.empty()) return false;
            seite.fehler = e.fehler;
            return true;
        }
        e.blatt.abschliessen(seite);
        seite.art = e.art;
        seite.ursprungX = e.ursprungX;
        seite.ursprungY = e.ursprungY;
        // The sheet grows where the dots reach beyond it. A page given up as too large has no
        // resolution here, hence the 1 as least divisor.
        seite.blattBreite = std::max(e.blattBreite, e.ursprungX + (seite.links + seite.breite) / double(std::max(seite.dpiX, 1)));
        seite.blattHoehe = std::max(e.blattHoehe, e.ursprungY + (seite.oben + seite.hoehe) / double(std::max(seite.dpiY, 1)));
        if (e.textZeichen > 0)
            z.hinweis("Text wird nicht dargestellt (" + std::to_string(e.textZeichen) + " Zeichen ab Byte " +
                      std::to_string(e.textAb) + ")");
        if (e.blatt.abgeschnitten) z.hinweis("Punkte jenseits von " + std::to_string(kGroesste) +
                                             " Punkten Breite oder Höhe sind abgeschnitten");
        seite.fehler = e.fehler;
        if (e.blatt.zuGross())
            seite.fehler = "eine Seite mit mehr als " + std::to_string(kFlaeche / 1000000) +
                           " Millionen Punkten (größer als ein A3-Blatt bei 600 dpi) wird nicht gelesen";
        // A page without dots needs a reason: first an unknown command, then text alone, else the
        // general one.
        if (!seite.hatPunkte() && seite.fehler.empty())
            seite.fehler = !e.stattPunkten.empty() ? e.stattPunkten : e.textZeichen > 0 ? "Byte " + std::to_string(e.textAb) + ": nur Text (" +
                                                   std::to_string(e.textZeichen) + " Zeichen), wird nicht dargestellt"
                                             : "eine Seite ohne Rasterzeile und ohne Bitbild";
        // A page cut off by the end of the input keeps its dots despite the fault.
        if (!seite.fehler.empty() && !e.abgebrochen) seite.punkte.clear(), seite.breite = seite.hoehe = 0;
        return true;
    }
}

bool seitenLesen(std::string_view bytes, std::vector<Seite>& seiten, std::string& warum) {
    seiten.clear();
    // Checked first, since the loop below would take empty input for success with no pages.
    if (bytes.empty()) {
        warum = "die Ausgabe ist leer";
        return false;
    }
    Leser leser(bytes);
    Seite s;
    // naechste resets s at its start, so it can be filled again after being moved from.
    while (leser.naechste(s)) {
        if (!s.fehler.empty()) {
            warum = "Seite " + std::to_string(seiten.size() + 1) + ", " + s.fehler;
            return false;
        }
        seiten.push_back(std::move(s));
    }
    return true;
}

std::string_view artName(Art a) {
    switch (a) {
    case Art::Pcl: return "PCL";
    case Art::Nadel24: return "24-Nadel";
    case Art::Nadel9: return "9-Nadel";
    }
    return "";
}

}  // namespace merida::druckbild
