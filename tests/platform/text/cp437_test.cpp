// Code page 437 against the code page itself: the upper half written out here once,
// independently of the table in the code (a swapped pair in the table would otherwise
// pass every test that converts its expectations with the same table), the glyphs of
// the control codes, and every byte there and back.
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace text = merida::text;
using namespace merida::text;

namespace {

// Bytes 80h-FFh in order, as the PC shows them.
const char32_t kUpperHalf[] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// The glyphs of 01h-1Fh.
const char32_t kControlGlyphs[] = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

TEST(Cp437, UpperHalfIsTheCodePage) {
    static_assert(sizeof(kUpperHalf) / sizeof(char32_t) == 128 + 1);
    for (int k = 0; k < 128; ++k) {
        EXPECT_EQ(kCp437ToUnicode[0x80 + k], kUpperHalf[k]) << std::hex << 0x80 + k;
        EXPECT_EQ(unicodeToCp437(kUpperHalf[k]), 0x80 + k) << std::hex << 0x80 + k;
    }
    for (int k = 0; k < 0x80; ++k) EXPECT_EQ(kCp437ToUnicode[k], static_cast<char32_t>(k));
}

TEST(Cp437, CompileTimeLiteralsGiveTheBytesOfTheCodePage) {
    EXPECT_EQ(std::string("weiß"_cp), "wei\xE1");
    EXPECT_EQ(std::string("Gerät nicht bereit"_cp), "Ger\x84t nicht bereit");
    EXPECT_EQ(std::string("ÄÖÜäöü"_cp), "\x8E\x99\x9A\x84\x94\x81");
    EXPECT_EQ(std::string("╔═╗║╚╝"_cp), "\xC9\xCD\xBB\xBA\xC8\xBC");
    EXPECT_EQ(std::string("┌─┐│└┘░"_cp), "\xDA\xC4\xBF\xB3\xC0\xD9\xB0");
}

TEST(Cp437, ControlGlyphsAreThePcsAndReadBack) {
    static_assert(sizeof(kControlGlyphs) / sizeof(char32_t) == 31 + 1);
    for (int k = 1; k < 32; ++k) {
        std::string b(1, static_cast<char>(k));
        std::string glyph;
        char u[4];
        glyph.append(u, encodeUtf8(kControlGlyphs[k - 1], u));
        EXPECT_EQ(toUtf8(b, true), glyph) << k;
        EXPECT_EQ(toUtf8(b), b) << "a control code stays one on the console: " << k;
        EXPECT_EQ(fromUtf8(glyph), b) << k;
    }
    EXPECT_EQ(toUtf8(std::string(1, '\0'), true), " ");
}

TEST(Cp437, EveryByteThereAndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(fromUtf8(toUtf8(all)), all);
    EXPECT_EQ(fromUtf8(toUtf8(all, true)).substr(1), all.substr(1));
}

TEST(Cp437, WhatTheCodePageLacksBecomesAQuestionMark) {
    EXPECT_EQ(fromUtf8("€ ő \xFF"), "? ? ?");
    EXPECT_EQ(unicodeToCp437(U'€'), -1);
    EXPECT_EQ(fromUtf8("a\xC3"), "a?") << "a sequence cut short";
}

}  // namespace
