// Reading portable bitmaps and cutting them into printer bands.
#include "tools/pbm.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace merida::tools {
namespace {

// Skips white space and # comments; returns false at the end of the data.
bool skipSpace(const std::string& s, std::size_t& i) {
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

bool readNumber(const std::string& s, std::size_t& i, int& value) {
    if (!skipSpace(s, i) || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        v = v * 10 + (s[i++] - '0');
        if (v > 1000000) return false;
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
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (s.size() < 2 || s[0] != 'P' || (s[1] != '1' && s[1] != '4')) {
        error = path + ": kein PBM-Bild (P1 oder P4)";
        return false;
    }
    std::size_t i = 2;
    if (!readNumber(s, i, out.width) || !readNumber(s, i, out.height) || out.width <= 0 || out.height <= 0) {
        error = path + ": Kopf des PBM-Bildes fehlerhaft";
        return false;
    }
    out.dots.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    if (s[1] == '1') {
        for (auto& d : out.dots) {
            if (!skipSpace(s, i) || (s[i] != '0' && s[i] != '1')) {
                error = path + ": Bilddaten zu kurz";
                return false;
            }
            d = s[i++] == '1';
        }
        return true;
    }
    ++i;  // the single white-space character before the raster
    std::size_t rowBytes = (static_cast<std::size_t>(out.width) + 7) / 8;
    if (s.size() < i + rowBytes * out.height) {
        error = path + ": Bilddaten zu kurz";
        return false;
    }
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            auto b = static_cast<unsigned char>(s[i + y * rowBytes + x / 8]);
            out.dots[static_cast<std::size_t>(y) * out.width + x] = (b >> (7 - x % 8)) & 1;
        }
    return true;
}

std::vector<std::uint8_t> bandBytes(const Bitmap& image, int band, int width) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width), 0);
    for (int x = 0; x < width; ++x) {
        std::uint8_t b = 0;
        for (int r = 0; r < 8; ++r)
            if (image.black(x, 8 * band + r)) b |= static_cast<std::uint8_t>(0x80 >> r);
        bytes[x] = b;
    }
    return bytes;
}

}  // namespace merida::tools
