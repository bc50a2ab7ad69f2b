// Reads a printer driver's output back into dots, so a test can compare what reached
// the printer with the page that was sent: druckbild's reader (tools/druckbild), which
// checks the framing bytes on the way, plus the kind, size and start the test expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace merida::test {

struct Dots {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots;  // 1 = black
    bool at(int x, int y) const { return dots[static_cast<std::size_t>(y) * width + x]; }
    void set(int x, int y) { dots[static_cast<std::size_t>(y) * width + x] = 1; }
};

enum class Family { Pcl, Pin24, Pin9 };

// graphicsStart: the bytes function 1 sends; header: the PCL row header or the
// dot-matrix pass header (empty when the passes come without one).
bool decodePage(Family f, const std::string& out, int width, int height, const std::string& graphicsStart,
                Dots& page, std::string& why);

}  // namespace merida::test
