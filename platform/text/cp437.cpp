// Run-time conversions between CP437 and UTF-8.
#include "platform/text/cp437.h"

namespace merida::text {

// Strings are converted character by character: toUtf8 looks each byte up in this table, fromUtf8
// searches the header's glyph lists.
const std::array<char32_t, 256> kCp437ToUnicode = [] {
    std::array<char32_t, 256> t{};
    for (int k = 0; k < 128; ++k) t[k] = static_cast<char32_t>(k);
    for (int k = 0; k < 128; ++k) t[128 + k] = detail::kHigh[k];
    return t;
}();

static void appendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, encodeUtf8(cp, bytes));
}

std::string toUtf8(std::string_view cp437, bool glyphs) {
    std::string out;
    out.reserve(cp437.size() * 2);
    for (char c : cp437) {
        auto b = static_cast<unsigned char>(c);
        char32_t cp = kCp437ToUnicode[b];
        // With glyphs, byte 24 becomes U+2191; byte 0 becomes a blank, so no NUL is written.
        if (glyphs && b < 32) cp = b == 0 ? U' ' : detail::kLowGlyphs[b];
        appendUtf8(out, cp);
    }
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // cp437OfUtf8 advances i by at least one byte, even on malformed input, so the loop ends.
    std::size_t i = 0;
    while (i < utf8.size()) out += cp437OfUtf8(utf8, i);
    return out;
}

}  // namespace merida::text
