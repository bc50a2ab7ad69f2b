// Reading what the printer drivers send back into pages of dots: PCL raster (pcl300,
// pcl150), 24-pin bit images (pin24a, pin24b) and 9-pin graphics (pin9wide, pin9).
// The kind of each page is found from its bytes, its width from the row or pass
// headers and its height from their number. The reader checks every framing byte
// and stops at the first surprise with the byte offset and what it expected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace merida::druckbild {

enum class Art { Pcl, Nadel24, Nadel9 };

struct Seite {
    Art art = Art::Pcl;
    int breite = 0;         // dots across
    int hoehe = 0;          // dots down
    int dpiX = 0, dpiY = 0; // the printer's resolution
    std::vector<std::uint8_t> punkte;  // one byte per dot, 1 = black, row by row
    bool schwarz(int x, int y) const { return punkte[static_cast<std::size_t>(y) * breite + x] != 0; }
};

// The pages of a whole output, in order. False with `warum` (German) at the first
// byte that is not part of a page; `seiten` then holds the pages before it.
bool seitenLesen(std::string_view bytes, std::vector<Seite>& seiten, std::string& warum);

// The name of a kind for messages ("PCL", "24-Nadel", "9-Nadel").
std::string_view artName(Art a);

}  // namespace merida::druckbild
