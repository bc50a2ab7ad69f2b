// Packing a page's rows for the image writers, eight dots at a time.
#include "tools/druckbild/rows.h"

#include <algorithm>
#include <cmath>

namespace merida::druckbild {

// Works out how a page lies in an image and packs its dots one row at a time. A Frame from sheetOf
// or rasterOf goes into packRow, which keeps nothing between calls, so rows can be asked for in
// any order. sheetOf widens the sheet as far as the last dot, so that none is lost at the right or
// bottom edge.
Frame sheetOf(const Page& s) {
    const long dx = std::lround(s.originX * s.dpiX) + s.left, dy = std::lround(s.originY * s.dpiY) + s.top;
    return {std::max(std::lround(s.sheetWidth * s.dpiX), dx + s.width),
            std::max(std::lround(s.sheetHeight * s.dpiY), dy + s.height), dx, dy};
}

Frame rasterOf(const Page& s) {
    if (!s.hasDots()) return sheetOf(s);
    return {s.width, s.height, 0, 0};
}

void packRow(const Page& s, const Frame& f, long y, bool blackIsOne, std::vector<std::uint8_t>& out) {
    const std::size_t bytes = static_cast<std::size_t>((f.width + 7) / 8);
    out.assign(bytes + 1, 0);
    const long r = y - f.dy;
    // Rows of the frame above or below the page's dots stay white.
    if (r >= 0 && r < s.height) {
        // The row's dots that lie on the frame, packed from dot `to` on: whole bytes where
        // that is a multiple of eight, else shifted into place.
        const long from = std::max(0L, -f.dx), to = f.dx + from, n = std::min<long>(s.width, f.width - f.dx) - from;
        const std::uint8_t* p = s.bits.data() + static_cast<std::size_t>(r) * s.stride();
        const int shift = static_cast<int>(to % 8);
        std::uint8_t* o = out.data() + to / 8;
        // With `to` = 3 a byte FFh is split into 1Fh in o[k] and E0h in o[k + 1]. Only a negative
        // dx cuts dots off at the left; with dx = -3 the source bytes no longer line up with the
        // frame's, so the dots go over singly.
        if (from % 8 == 0) {
            for (long k = 0; k < n / 8; ++k) {
                const std::uint8_t b = p[from / 8 + k];
                o[k] |= static_cast<std::uint8_t>(b >> shift);
                if (shift) o[k + 1] |= static_cast<std::uint8_t>(b << (8 - shift));
            }
            for (long x = n / 8 * 8; x < n; ++x)
                if (s.black(static_cast<int>(from + x), static_cast<int>(r)))
                    out[static_cast<std::size_t>((x + to) / 8)] |= static_cast<std::uint8_t>(0x80 >> ((x + to) % 8));
        } else {
            for (long x = 0; x < n; ++x)
                if (s.black(static_cast<int>(from + x), static_cast<int>(r)))
                    out[static_cast<std::size_t>((x + to) / 8)] |= static_cast<std::uint8_t>(0x80 >> ((x + to) % 8));
        }
    }
    out.resize(bytes);
    // The row was built with 1 for black; inverting it also makes the padding white.
    if (!blackIsOne) {
        for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(~b);
        if (f.width % 8) out.back() |= static_cast<std::uint8_t>(0xFF >> (f.width % 8));
    }
}

}  // namespace merida::druckbild
