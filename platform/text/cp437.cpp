// Run-time conversions between CP437 and UTF-8.
#include "platform/text/cp437.h"

namespace merida::text {

const std::array<char32_t, 256> kCp437ToUnicode = [] {
    std::array<char32_t, 256> t{};
    for (int k = 0; k < 128; ++k) t[k] = static_cast<char32_t>(k);
    for (int k = 0; k < 128; ++k) t[128 + k] = detail::kHigh[k];
    return t;
}();

static void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string toUtf8(std::string_view cp437, bool glyphs) {
    std::string out;
    out.reserve(cp437.size() * 2);
    for (char c : cp437) {
        auto b = static_cast<unsigned char>(c);
        char32_t cp = kCp437ToUnicode[b];
        if (glyphs && b < 32) cp = b == 0 ? U' ' : detail::kLowGlyphs[b];
        appendUtf8(out, cp);
    }
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        int b = unicodeToCp437(detail::decodeUtf8(utf8, i));
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

}  // namespace merida::text
