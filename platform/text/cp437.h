// Code page 437, the character set of every text inside the system: files, device
// output and the screen cells hold CP437 bytes. Source literals are written in UTF-8
// and turned into CP437 at compile time ("weiß"_cp is 77 65 69 E1); the console
// gets UTF-8 again on the way out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace merida::text {

// The Unicode code point of every CP437 byte. 0x00-0x1F are the control codes
// themselves (a text never shows them as the PC's glyphs); 0x7F is DEL.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The CP437 byte of a code point, or -1 when code page 437 has none.
constexpr int unicodeToCp437(char32_t cp);

namespace detail {
inline constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The glyphs the PC shows for the control codes, used where a screen cell holds one
// (frames and arrows of the forms runtime: 24, 25, 26, 27 and the inverse circle 10).
inline constexpr char32_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input yields U+FFFD.
constexpr char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return 0xFFFD;
        auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}
}  // namespace detail

constexpr int unicodeToCp437(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (int k = 0; k < 128; ++k)
        if (detail::kHigh[k] == cp) return 0x80 + k;
    for (int k = 1; k < 32; ++k)
        if (detail::kLowGlyphs[k] == cp) return k;
    return -1;
}

// A CP437 text made at compile time from a UTF-8 literal; converts to string_view.
template <std::size_t N>
struct Cp437Text {
    std::array<char, N> bytes{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes.data(), size}; }
    constexpr operator std::string_view() const { return view(); }
};

template <std::size_t N>
struct Utf8Literal {
    char chars[N]{};
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t k = 0; k < N; ++k) chars[k] = s[k];
    }
};

template <Utf8Literal S>
consteval auto operator""_cp() {
    constexpr std::size_t n = sizeof(S.chars);
    Cp437Text<n> out{};
    std::string_view in(S.chars, n - 1);
    std::size_t i = 0;
    while (i < in.size()) {
        int b = unicodeToCp437(detail::decodeUtf8(in, i));
        if (b < 0) throw "character not in code page 437";  // a compile error, by design
        out.bytes[out.size++] = static_cast<char>(b);
    }
    return out;
}

// The UTF-8 bytes of a code point into out (room for 4); returns how many.
constexpr std::size_t encodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// The CP437 byte of the UTF-8 character at utf8[i] ('?' when code page 437 has none);
// advances i past it.
constexpr char cp437OfUtf8(std::string_view utf8, std::size_t& i) {
    int b = unicodeToCp437(detail::decodeUtf8(utf8, i));
    return static_cast<char>(b < 0 ? '?' : b);
}

// CP437 bytes to UTF-8 for the console. Control codes stay control codes
// (CR, LF and BEL must keep working); with glyphs = true they become the PC's glyphs.
std::string toUtf8(std::string_view cp437, bool glyphs = false);

// UTF-8 (typed or from the host) to CP437; characters without a CP437 byte become '?'.
std::string fromUtf8(std::string_view utf8);

// Upper case by the plain ASCII rule: a-z only, umlauts stay as they are.
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace merida::text

using merida::text::operator""_cp;
