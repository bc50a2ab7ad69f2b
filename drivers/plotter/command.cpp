// Reading a plotter call: copy the command text, split it into fields; and the two
// number conversions (field to number, number to field).
#include "drivers/plotter/command.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace merida::plotter {

void readCommand(Command& cmd, const driver::RegisterFrame& regs, const driver::CallerBytes& data) {
    cmd.text.clear();
    cmd.letter = 0;
    for (Field& f : cmd.fields) f.clear();
    cmd.line.clear();

    std::size_t n = regs.cx < kTextMax ? regs.cx : kTextMax;
    for (std::size_t i = 0; i < n; ++i) cmd.text.push(static_cast<char>(data[i]));
    if (n > 0) cmd.letter = cmd.text.chars[0];
    splitFields(cmd);
}

void splitFields(Command& cmd) {
    std::string_view t = cmd.text.view();
    std::size_t k = 0;  // index of the field being filled (field k + 1)
    std::size_t c = 0;  // characters taken into it
    for (std::size_t p = 1; p < t.size(); ++p) {
        if (c == kFieldMax) {
            ++k;
            c = 0;
        }
        if (t[p] == ',') {
            ++k;
            c = 0;
            ++p;
            if (p >= t.size()) break;
        }
        if (k >= kFieldCount) break;  // a seventh field has no room: the rest is ignored
        cmd.fields[k].push(t[p]);
        ++c;
    }
}

double readNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return 0;
    }
    if (i != s.size()) return 0;

    // A field has at most 10 characters; strtod wants them NUL-ended.
    char buf[kFieldMax + 1]{};
    std::size_t n = s.size() - start;
    if (n > kFieldMax) return 0;
    for (std::size_t k = 0; k < n; ++k) buf[k] = s[start + k];
    return std::strtod(buf, nullptr);
}

Field formatNumber(double x, int w, int d) {
    // Digits of the rounded magnitude, least significant first. A double has at most
    // 309 integer digits; 2 decimals add two more.
    char rev[330];
    std::size_t nd = 0;
    bool negative = x < 0;
    Field out;
    if (!std::isfinite(x)) {
        std::string_view word = std::isnan(x) ? "nan" : negative ? "-inf" : "inf";
        for (int pad = static_cast<int>(word.size()); pad < w && !out.full(); ++pad) out.push(' ');
        out.append(word);
        return out;
    }
    double r = std::round(std::fabs(x) * std::pow(10.0, d));  // halves away from zero
    if (r < 1e18) {
        auto v = static_cast<std::uint64_t>(r);
        do {
            rev[nd++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
    } else {
        while (r >= 1 && nd < sizeof rev) {
            rev[nd++] = static_cast<char>('0' + static_cast<int>(std::fmod(r, 10.0)));
            r = std::floor(r / 10);
        }
    }
    while (nd < static_cast<std::size_t>(d) + 1) rev[nd++] = '0';

    std::size_t len = nd + (d > 0 ? 1 : 0) + (negative ? 1 : 0);
    for (std::size_t pad = len; pad < static_cast<std::size_t>(w) && !out.full(); ++pad) out.push(' ');
    if (negative) out.push('-');
    for (std::size_t k = nd; k-- > 0 && !out.full();) {
        out.push(rev[k]);
        if (d > 0 && k == static_cast<std::size_t>(d)) out.push('.');
    }
    return out;
}

}  // namespace merida::plotter
