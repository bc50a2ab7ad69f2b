// Reading portable bitmaps and cutting them into printer bands.
#include "tools/pbm.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <string_view>
#include <utility>

#include "drivers/printer/transpose.h"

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": kann nicht gelesen werden";
        return false;
    }
    // The whole file in one read (a page is a megabyte); a P4 raster stays where it was
    // read and becomes the bitmap's rows.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    std::vector<std::uint8_t> file(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()))) file.clear();
    std::string_view s(reinterpret_cast<const char*>(file.data()), file.size());
    if (s.size() < 2 || s[0] != 'P' || (s[1] != '1' && s[1] != '4')) {
        error = path + ": kein PBM-Bild (P1 oder P4)";
        return false;
    }
    std::size_t i = 2;
    if (!readNumber(s, i, out.width) || !readNumber(s, i, out.height) || out.width <= 0 || out.height <= 0) {
        error = path + ": Kopf des PBM-Bildes fehlerhaft";
        return false;
    }
    out.rowBytes = (static_cast<std::size_t>(out.width) + 7) / 8;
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
    if (s.size() < i + out.rowBytes * out.height) {
        error = path + ": Bilddaten zu kurz";
        return false;
    }
    std::size_t n = out.rowBytes * out.height;
    std::memmove(file.data(), file.data() + i, n);
    file.resize(n);
    out.rows = std::move(file);
    if (out.width % 8) {  // the padding bits of every row are not part of the image
        auto mask = static_cast<std::uint8_t>(0xFF00 >> (out.width % 8));
        for (int y = 0; y < out.height; ++y) out.rows[y * out.rowBytes + out.rowBytes - 1] &= mask;
    }
    return true;
}

void bandBytes(const Bitmap& image, int band, int width, std::uint8_t* out) {
    // The band's eight rows; one below the image is white.
    const std::uint8_t* row[8];
    bool whole = true;  // all eight rows lie in the image
    for (int r = 0; r < 8; ++r) {
        int y = 8 * band + r;
        row[r] = y < image.height ? image.rows.data() + static_cast<std::size_t>(y) * image.rowBytes : nullptr;
        whole = whole && row[r];
    }
    std::uint8_t rows[8];
    std::uint8_t columns[8];
    int g = 0;
    // Eight whole columns of eight rows at a time, while they lie in the image.
    for (; whole && 8 * g + 8 <= width && static_cast<std::size_t>(g) < image.rowBytes; ++g) {
        for (int r = 0; r < 8; ++r) rows[r] = row[r][g];
        printer::transpose8(rows, out + 8 * g, 1);
    }
    for (; g * 8 < width; ++g) {
        bool inside = static_cast<std::size_t>(g) < image.rowBytes;  // right of the image: white
        for (int r = 0; r < 8; ++r) rows[r] = inside && row[r] ? row[r][g] : 0;
        printer::transpose8(rows, columns, 1);
        std::memcpy(out + 8 * g, columns, static_cast<std::size_t>(width - 8 * g < 8 ? width - 8 * g : 8));
    }
}

}  // namespace merida::tools
