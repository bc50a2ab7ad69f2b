// Reading portable bitmaps and cutting them into printer bands.
#include "tools/pbm.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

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
