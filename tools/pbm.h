// Portable bitmaps (P1 text and P4 binary) as int86 --print reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace merida::tools {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots;  // width * height, 1 = black
    bool black(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && dots[static_cast<std::size_t>(y) * width + x];
    }
};

// Reads a P1 or P4 file; false with error set when it is neither or is cut short.
bool readPbm(const std::string& path, Bitmap& out, std::string& error);

// The bytes of band `band` (rows 8*band .. 8*band+7) W columns wide: one byte per
// column, bit 7 the top row; dots outside the image are white.
std::vector<std::uint8_t> bandBytes(const Bitmap& image, int band, int width);

}  // namespace merida::tools
