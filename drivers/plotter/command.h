// The plotter command of one call: the copied command text, its letter, its six
// fields, and the line buffer the call builds. Also the number reader and formatter
// that the circle, arc, size and direction commands compute with. Everything here is
// fixed-size static storage; nothing allocates.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "drivers/core/driver.h"

namespace merida::plotter {

// A text of at most N characters; appending past N cuts the excess.
template <std::size_t N>
struct FixedText {
    std::array<char, N> chars{};
    std::size_t size = 0;

    void clear() { size = 0; }
    void push(char c) {
        if (size < N) chars[size++] = c;
    }
    void append(std::string_view s) {
        for (char c : s) push(c);
    }
    std::string_view view() const { return {chars.data(), size}; }
    bool full() const { return size == N; }
};

inline constexpr std::size_t kTextMax = 80;    // command text and line buffer
inline constexpr std::size_t kFieldMax = 10;   // one field
inline constexpr std::size_t kFieldCount = 6;

using Field = FixedText<kFieldMax>;
using Line = FixedText<kTextMax>;

// The working storage of one call, cleared at its start.
struct Command {
    FixedText<kTextMax> text;
    char letter = 0;
    std::array<Field, kFieldCount> fields;  // fields[0] is field 1
    Line line;

    // Field n, counted from 1 as the commands name them.
    Field& field(int n) { return fields[static_cast<std::size_t>(n - 1)]; }
    std::string_view f(int n) const { return fields[static_cast<std::size_t>(n - 1)].view(); }
};

// Clears the storage, copies the command text (CX characters, at most 80; the rest of
// a longer text is ignored), takes the letter and splits the fields.
void readCommand(Command& cmd, const driver::RegisterFrame& regs, const driver::CallerBytes& data);

// Splits positions 2..end of the text into fields: a field takes at most 10
// characters, an 11th opens the next field; a comma opens the next field and the
// character after it is taken whatever it is. Characters that would open a seventh
// field are ignored.
void splitFields(Command& cmd);

// A field as a decimal number: optional leading blanks, sign, digits with an optional
// fraction and exponent; anything else (empty, trailing characters) reads as 0.
double readNumber(std::string_view field);

// x rounded to d decimals (halves away from zero), fixed-point, a "-" when x is
// negative before rounding, padded on the left to w; a longer result keeps its first
// 10 characters.
Field formatNumber(double x, int w, int d);

}  // namespace merida::plotter
