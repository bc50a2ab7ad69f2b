// Splitting a command text into its letter and fields, reading fields as numbers and
// formatting numbers back into fields.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "drivers/plotter/command.h"

namespace merida::plotter {
namespace {

Command splitOf(std::string_view text, std::size_t cx) {
    Command cmd;
    driver::RegisterFrame regs;
    regs.cx = static_cast<std::uint16_t>(cx);
    readCommand(cmd, regs, driver::CallerBytes(text));
    return cmd;
}
Command splitOf(std::string_view text) { return splitOf(text, text.size()); }

struct SplitCase {
    std::string_view text;
    char letter;
    std::array<std::string_view, 6> fields;
};

TEST(PlotterCommand, SplitsFieldsByTheCommaAndTenCharacterRules) {
    const SplitCase cases[] = {
        {"m1000,2000", 'm', {"1000", "2000"}},
        {"m,2000", 'm', {"", "2000"}},
        {"k10,20,5,", 'k', {"10", "20", "5", ""}},
        {"m1,,2", 'm', {"1", ",2"}},
        {"t10,20,ABCDEFGHIJKLM", 't', {"10", "20", "ABCDEFGHIJ", "KLM"}},
        {"tABCDEFGHIJ,X", 't', {"ABCDEFGHIJ", "", "X"}},
        {"i", 'i', {}},
        {"m 1, 2 ", 'm', {" 1", " 2 "}},  // blanks are ordinary characters
        {"m,,,", 'm', {"", ",", ""}},
        {"dC:\\ZEICHNUNGEN\\PLAN.DWG", 'd', {"C:\\ZEICHNU", "NGEN\\PLAN.", "DWG"}},
        {"M100,100", 'M', {"100", "100"}},
        // Sixty characters in a row fill all six fields; the seventh has no room.
        {"t123456789012345678901234567890123456789012345678901234567890XYZ", 't',
         {"1234567890", "1234567890", "1234567890", "1234567890", "1234567890", "1234567890"}},
        {"b1,2,3,4,5,6,7,8", 'b', {"1", "2", "3", "4", "5", "6"}},
    };
    for (const auto& c : cases) {
        Command cmd = splitOf(c.text);
        EXPECT_EQ(cmd.letter, c.letter) << c.text;
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(cmd.f(n), c.fields[static_cast<std::size_t>(n - 1)]) << c.text << " field " << n;
    }
}

TEST(PlotterCommand, TakesExactlyCxCharactersAndNeverMoreThanEighty) {
    // CX shorter than the caller's bytes: the rest is not part of the command.
    EXPECT_EQ(splitOf("m100,200", 5).f(2), "");
    EXPECT_EQ(splitOf("m100,200", 5).f(1), "100");
    // CX beyond what the caller sent: memory past it reads as zero, and a NUL is an
    // ordinary field character.
    Command past = splitOf("m1", 4);
    EXPECT_EQ(past.text.size, 4u);
    EXPECT_EQ(past.f(1), std::string_view("1\0\0", 3));
    // A text of 200 characters is cut to its first 80.
    std::string longText = "t1,2," + std::string(195, 'A');
    Command cut = splitOf(longText, 65535);
    EXPECT_EQ(cut.text.size, 80u);
    EXPECT_EQ(cut.f(3), "AAAAAAAAAA");
    EXPECT_EQ(cut.f(6), "AAAAAAAAAA");
    // CX = 0: no letter, no fields.
    EXPECT_EQ(splitOf("m1,2", 0).letter, 0);
}

TEST(PlotterCommand, ReadsOnlyWholeDecimalNumbers) {
    const struct {
        std::string_view field;
        double value;
    } cases[] = {
        {"1000", 1000}, {"  -25", -25}, {"+7", 7},    {"5.", 5},       {".5", 0.5},   {"-.25", -0.25},
        {"1e3", 1000},  {"2.5E-1", 0.25}, {"1e+2", 100}, {"", 0},      {" ", 0},      {"12 ", 0},
        {"1a", 0},      {"a1", 0},     {"-", 0},     {".", 0},        {"1e", 0},     {"1e+", 0},
        {"1,5", 0},     {"--1", 0},    {"0x10", 0},  {"inf", 0},      {"nan", 0},    {"9999999999", 9999999999.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(readNumber(c.field), c.value) << '"' << c.field << '"';
}

TEST(PlotterCommand, FormatsHalvesAwayFromZeroWithTheSignOfTheValue) {
    const struct {
        double x;
        int w, d;
        std::string_view text;
    } cases[] = {
        {2.5, 0, 0, "3"},
        {-2.5, 0, 0, "-3"},
        {1096.59, 6, 0, "  1097"},
        {-0.3, 6, 0, "    -0"},
        {-0.001, 10, 2, "     -0.00"},
        {0.25, 10, 2, "      0.25"},
        {1.0, 5, 1, "  1.0"},
        {0.0, 5, 1, "  0.0"},
        {-0.0, 5, 1, "  0.0"},
        {45.5, 5, 0, "   46"},
        {135.4, 5, 0, "  135"},
        {90, 4, 0, "  90"},
        {-90, 4, 0, " -90"},
        {12345678, 4, 0, "12345678"},      // longer than w: not padded
        {123456789012.0, 6, 0, "1234567890"},  // longer than 10: its first 10
        {1e300, 6, 0, "1000000000"},
        {-1e20, 6, 2, "-100000000"},
        {0.005, 0, 2, "0.01"},
        {-0.125, 0, 2, "-0.13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.x, c.w, c.d).view(), c.text) << c.x << " w=" << c.w << " d=" << c.d;
}

}  // namespace
}  // namespace merida::plotter
