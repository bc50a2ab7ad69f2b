// Portable bitmaps (P1 text and P4 binary) as int86 --print reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace merida::tools {

// A bitmap kept as packed rows: bit 7 of a row's byte 0 is its leftmost dot, 1 = black;
// bits past the width are always 0.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
    std::vector<std::uint8_t> rows;
    bool black(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               (rows[static_cast<std::size_t>(y) * rowBytes + x / 8] >> (7 - x % 8) & 1);
    }
};

// The largest image file read (a page of our printers is 1 MB as P4, 16 MB as P1).
inline constexpr std::size_t kMaxPbmBytes = 64 << 20;

// Reads a P1 or P4 file (a regular file of at most kMaxPbmBytes); false with error set
// when it is neither or is cut short.
bool readPbm(const std::string& path, Bitmap& out, std::string& error);

// Band `band` (rows 8*band .. 8*band+7) `width` columns wide into out: one byte per
// column, bit 7 the top row; dots outside the image are white.
void bandBytes(const Bitmap& image, int band, int width, std::uint8_t* out);

}  // namespace merida::tools
