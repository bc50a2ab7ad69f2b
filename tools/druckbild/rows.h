// The rows of a page as the image writers put them: packed eight dots a byte, of the
// sheet (the dots where the printer put them) or of the raster alone.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/druckbild/page.h"

namespace merida::druckbild {

// What an image shows of a page: `width` x `height` dots with the page's first dot at
// dx, dy.
struct Frame {
    long width, height, dx, dy;
};

// The sheet at the page's resolution, its dots where the printer put them.
Frame sheetOf(const Page& s);
// The raster alone (a blank page, which has none: its sheet).
Frame rasterOf(const Page& s);

// Row y of the frame into `out` ((width + 7) / 8 bytes), bit 7 of byte 0 the leftmost
// dot; a black dot is a 1 bit when `blackIsOne`, else a 0 bit (bits past the width
// are white).
void packRow(const Page& s, const Frame& f, long y, bool blackIsOne, std::vector<std::uint8_t>& out);

}  // namespace merida::druckbild
