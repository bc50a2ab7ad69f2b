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

enum class Art { Pcl, Nadel24, Nadel9 };

struct Seite {
    Art art = Art::Pcl;
    int breite = 0;         // dots across
    int hoehe = 0;          // dots down
    int dpiX = 0, dpiY = 0; // the resolution of the dots
    std::vector<std::uint8_t> punkte;  // one byte per dot, 1 = black, row by row
    int links = 0, oben = 0;           // where the first dot lies from the printer's origin, in dots
    double ursprungX = 0, ursprungY = 0;  // the printer's origin on the sheet, in inches
    double blattBreite = 0, blattHoehe = 0;  // the sheet, in inches
    // Why the page could not be read whole (German, with the byte), empty when it could.
    // A page cut off by the end of the input keeps the dots that arrived (`vollstaendig`
    // false); any other fault leaves the page without dots.
    std::string fehler;
    bool schwarz(int x, int y) const { return punkte[static_cast<std::size_t>(y) * breite + x] != 0; }
    bool hatPunkte() const { return breite > 0 && hoehe > 0; }
};

class Leser {
public:
    // Reads from a stream (a file or standard input) a buffer at a time.
    explicit Leser(std::istream& in);
    // Reads bytes that are already in memory and outlive the reader.
    explicit Leser(std::string_view bytes);
    ~Leser();

    // The next page, in `seite`; false when the input holds no further page. Whatever the
    // input's length, the reader holds one page and a buffer of the input at a time.
    bool naechste(Seite& seite);

    // Notes of the input so far, each said once (commands skipped, text not drawn), German.
    std::vector<std::string> hinweise();

    struct Zustand;

private:
    std::unique_ptr<Zustand> z_;
};

// The pages of a whole output, in order. False with `warum` (German, "Seite N, Byte B: ...")
// at the first page that could not be read whole; `seiten` then holds the pages before it.
bool seitenLesen(std::string_view bytes, std::vector<Seite>& seiten, std::string& warum);

// The name of a kind for messages ("PCL", "24-Nadel", "9-Nadel").
std::string_view artName(Art a);

}  // namespace merida::druckbild
