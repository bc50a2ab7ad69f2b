// Reading portable bitmaps and cutting them into printer bands.
#include "tools/pbm.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drivers/printer/transpose.h"
#include "tools/input.h"

namespace merida::tools {
namespace {

// Skips white space and # comments; returns false at the end of the data.
bool skipSpace(std::string_view s, std::size_t& i) {
    while (i < s.size()) {
        if (s[i] == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        } else {
            return true;
        }
    }
    return false;
}

bool readNumber(std::string_view s, std::size_t& i, int& value) {
    if (!skipSpace(s, i) || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        v = v * 10 + (s[i++] - '0');
        if (v > 100000) return false;
    }
    value = static_cast<int>(v);
    return true;
}

}  // namespace

bool readPbm(const std::string& path, Bitmap& out, std::string& error) {
    // Read as bytes: a P4 raster stays where it was read and becomes the rows.
    std::vector<std::uint8_t> bytes;
    if (!readInput(path, kMaxPbmBytes, bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (s.size() < 2 || s[0] != 'P' || (s[1] != '1' && s[1] != '4')) {
        error = path + ": kein PBM-Bild (P1 oder P4)";
        return false;
    }
    std::size_t i = 2;
    if (!readNumber(s, i, out.width) || !readNumber(s, i, out.height) || out.width <= 0 || out.height <= 0) {
        error = path + ": Kopf des PBM-Bildes fehlerhaft";
        return false;
    }
    // The raster must be in the file before room is made for it: a P4 row is rowBytes
    // bytes after one white-space character, a P1 dot at least one character.
    out.rowBytes = (static_cast<std::size_t>(out.width) + 7) / 8;
    std::size_t needed = s[1] == '4' ? 1 + out.rowBytes * static_cast<std::size_t>(out.height)
                                     : static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    if (s.size() - i < needed) {
        error = path + ": Bilddaten zu kurz";
        return false;
    }
    if (s[1] == '1') {
        out.rows.assign(out.rowBytes * out.height, 0);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                if (!skipSpace(s, i) || (s[i] != '0' && s[i] != '1')) {
                    error = path + ": Bilddaten zu kurz";
                    return false;
                }
                if (s[i++] == '1') out.rows[y * out.rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        return true;
    }
    ++i;  // the single white-space character before the raster
    std::size_t raster = out.rowBytes * static_cast<std::size_t>(out.height);
    std::memmove(bytes.data(), bytes.data() + i, raster);
    bytes.resize(raster);
    out.rows = std::move(bytes);
    if (out.width % 8) {  // the padding bits of every row are not part of the image
        auto mask = static_cast<std::uint8_t>(0xFF00 >> (out.width % 8));
        for (int y = 0; y < out.height; ++y) out.rows[y * out.rowBytes + out.rowBytes - 1] &= mask;
    }
    return true;
}

void bandBytes(const Bitmap& image, int band, int width, std::uint8_t* out) {
    std::uint8_t rows[8];
    std::uint8_t columns[8];
    // The whole 8-column groups of a band that lies in the image: no test per byte.
    int g = 0;
    if (8 * band + 8 <= image.height) {
        auto inside = static_cast<int>(std::min(static_cast<std::size_t>(width / 8), image.rowBytes));
        const std::uint8_t* top = image.rows.data() + static_cast<std::size_t>(8 * band) * image.rowBytes;
#if defined(__SSE2__)
        // Sixteen groups at a time: the eight rows' bytes of each group side by side, the
        // bottom row first, so the top bit of every byte is one column, read by movemask.
        for (; g + 16 <= inside; g += 16) {
            __m128i r[8];
            for (std::size_t k = 0; k < 8; ++k)
                r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + (7 - k) * image.rowBytes + g));
            __m128i a[8], b[8];
            for (int k = 0; k < 4; ++k) {
                a[2 * k] = _mm_unpacklo_epi8(r[2 * k], r[2 * k + 1]);
                a[2 * k + 1] = _mm_unpackhi_epi8(r[2 * k], r[2 * k + 1]);
            }
            for (int k = 0; k < 2; ++k)
                for (int h = 0; h < 2; ++h) {
                    b[4 * k + 2 * h] = _mm_unpacklo_epi16(a[4 * k + h], a[4 * k + 2 + h]);
                    b[4 * k + 2 * h + 1] = _mm_unpackhi_epi16(a[4 * k + h], a[4 * k + 2 + h]);
                }
            for (int q = 0; q < 4; ++q)
                for (int h = 0; h < 2; ++h) {
                    // groups 4q + 2h and 4q + 2h + 1
                    __m128i v = h ? _mm_unpackhi_epi32(b[q], b[4 + q]) : _mm_unpacklo_epi32(b[q], b[4 + q]);
                    std::uint8_t* first = out + 8 * (g + 4 * q + 2 * h);
                    for (int c = 0; c < 8; ++c) {
                        auto bits = static_cast<unsigned>(_mm_movemask_epi8(v));
                        first[c] = static_cast<std::uint8_t>(bits);
                        first[8 + c] = static_cast<std::uint8_t>(bits >> 8);
                        v = _mm_add_epi8(v, v);
                    }
                }
        }
#endif
        for (; g < inside; ++g) {
            for (std::size_t r = 0; r < 8; ++r) rows[r] = top[r * image.rowBytes + static_cast<std::size_t>(g)];
            printer::transpose8(rows, out + 8 * g, 1);
        }
    }
    for (; g * 8 < width; ++g) {
        for (int r = 0; r < 8; ++r) {
            int y = 8 * band + r;
            rows[r] = y < image.height && static_cast<std::size_t>(g) < image.rowBytes
                          ? image.rows[static_cast<std::size_t>(y) * image.rowBytes + g]
                          : 0;  // below or right of the image: white
        }
        printer::transpose8(rows, columns, 1);
        for (int k = 0; k < 8 && 8 * g + k < width; ++k) out[8 * g + k] = columns[k];
    }
}

}  // namespace merida::tools
