// Group 4 coding: the changing dots of a row, and the codes of the modes and runs of
// T.4 and T.6 (pass, horizontal with a white and a black run, vertical by up to three
// dots from the change on the row above).
#include "tools/druckbild/g4.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace merida::druckbild {
namespace {

struct Code {
    std::uint16_t bits;
    std::uint8_t length;
};

// Runs of 0 to 63 dots, white then black.
constexpr Code kWhite[64] = {
    {0x35, 8}, {0x07, 6}, {0x07, 4}, {0x08, 4}, {0x0B, 4}, {0x0C, 4}, {0x0E, 4}, {0x0F, 4}, {0x13, 5}, {0x14, 5},
    {0x07, 5}, {0x08, 5}, {0x08, 6}, {0x03, 6}, {0x34, 6}, {0x35, 6}, {0x2A, 6}, {0x2B, 6}, {0x27, 7}, {0x0C, 7},
    {0x08, 7}, {0x17, 7}, {0x03, 7}, {0x04, 7}, {0x28, 7}, {0x2B, 7}, {0x13, 7}, {0x24, 7}, {0x18, 7}, {0x02, 8},
    {0x03, 8}, {0x1A, 8}, {0x1B, 8}, {0x12, 8}, {0x13, 8}, {0x14, 8}, {0x15, 8}, {0x16, 8}, {0x17, 8}, {0x28, 8},
    {0x29, 8}, {0x2A, 8}, {0x2B, 8}, {0x2C, 8}, {0x2D, 8}, {0x04, 8}, {0x05, 8}, {0x0A, 8}, {0x0B, 8}, {0x52, 8},
    {0x53, 8}, {0x54, 8}, {0x55, 8}, {0x24, 8}, {0x25, 8}, {0x58, 8}, {0x59, 8}, {0x5A, 8}, {0x5B, 8}, {0x4A, 8},
    {0x4B, 8}, {0x32, 8}, {0x33, 8}, {0x34, 8},
};
constexpr Code kBlack[64] = {
    {0x37, 10}, {0x02, 3},  {0x03, 2},  {0x02, 2},  {0x03, 3},  {0x03, 4},  {0x02, 4},  {0x03, 5},  {0x05, 6},
    {0x04, 6},  {0x04, 7},  {0x05, 7},  {0x07, 7},  {0x04, 8},  {0x07, 8},  {0x18, 9},  {0x17, 10}, {0x18, 10},
    {0x08, 10}, {0x67, 11}, {0x68, 11}, {0x6C, 11}, {0x37, 11}, {0x28, 11}, {0x17, 11}, {0x18, 11}, {0xCA, 12},
    {0xCB, 12}, {0xCC, 12}, {0xCD, 12}, {0x68, 12}, {0x69, 12}, {0x6A, 12}, {0x6B, 12}, {0xD2, 12}, {0xD3, 12},
    {0xD4, 12}, {0xD5, 12}, {0xD6, 12}, {0xD7, 12}, {0x6C, 12}, {0x6D, 12}, {0xDA, 12}, {0xDB, 12}, {0x54, 12},
    {0x55, 12}, {0x56, 12}, {0x57, 12}, {0x64, 12}, {0x65, 12}, {0x52, 12}, {0x53, 12}, {0x24, 12}, {0x37, 12},
    {0x38, 12}, {0x27, 12}, {0x28, 12}, {0x58, 12}, {0x59, 12}, {0x2B, 12}, {0x2C, 12}, {0x5A, 12}, {0x66, 12},
    {0x67, 12},
};
// Runs of 64, 128, ... 1728 dots, white then black; then 1792 to 2560, both colours.
constexpr Code kWhiteMakeUp[27] = {
    {0x1B, 5}, {0x12, 5}, {0x17, 6}, {0x37, 7}, {0x36, 8}, {0x37, 8}, {0x64, 8}, {0x65, 8}, {0x68, 8},
    {0x67, 8}, {0xCC, 9}, {0xCD, 9}, {0xD2, 9}, {0xD3, 9}, {0xD4, 9}, {0xD5, 9}, {0xD6, 9}, {0xD7, 9},
    {0xD8, 9}, {0xD9, 9}, {0xDA, 9}, {0xDB, 9}, {0x98, 9}, {0x99, 9}, {0x9A, 9}, {0x18, 6}, {0x9B, 9},
};
constexpr Code kBlackMakeUp[27] = {
    {0x0F, 10}, {0xC8, 12}, {0xC9, 12}, {0x5B, 12}, {0x33, 12}, {0x34, 12}, {0x35, 12}, {0x6C, 13}, {0x6D, 13},
    {0x4A, 13}, {0x4B, 13}, {0x4C, 13}, {0x4D, 13}, {0x72, 13}, {0x73, 13}, {0x74, 13}, {0x75, 13}, {0x76, 13},
    {0x77, 13}, {0x52, 13}, {0x53, 13}, {0x54, 13}, {0x55, 13}, {0x5A, 13}, {0x5B, 13}, {0x64, 13}, {0x65, 13},
};
constexpr Code kLongMakeUp[13] = {
    {0x08, 11}, {0x0C, 11}, {0x0D, 11}, {0x12, 12}, {0x13, 12}, {0x14, 12}, {0x15, 12},
    {0x16, 12}, {0x17, 12}, {0x1C, 12}, {0x1D, 12}, {0x1E, 12}, {0x1F, 12},
};
constexpr Code kPass{0x1, 4}, kHorizontal{0x1, 3};
constexpr Code kVertical[7] = {{0x02, 7}, {0x02, 6}, {0x02, 3}, {0x1, 1}, {0x03, 3}, {0x03, 6}, {0x03, 7}};  // -3 .. 3

class Bits {
public:
    explicit Bits(std::string& out) : out_(out) {}
    void put(Code c) {
        held_ = held_ << c.length | c.bits;
        count_ += c.length;
        while (count_ >= 8) {
            count_ -= 8;
            out_ += static_cast<char>(held_ >> count_ & 0xFF);
        }
    }
    void run(long n, bool black) {
        const Code* term = black ? kBlack : kWhite;
        const Code* makeUp = black ? kBlackMakeUp : kWhiteMakeUp;
        for (; n >= 2624; n -= 2560) put(kLongMakeUp[12]);
        if (n >= 64) {
            const long m = n / 64;
            put(m >= 28 ? kLongMakeUp[m - 28] : makeUp[m - 1]);
            n -= m * 64;
        }
        put(term[n]);
    }
    void finish() {
        if (count_ > 0) out_ += static_cast<char>(held_ << (8 - count_) & 0xFF);
        count_ = 0;
    }

private:
    std::string& out_;
    std::uint64_t held_ = 0;
    int count_ = 0;
};

// The first dot from x on whose colour is not `black`, else `width`, in a packed row
// (bit 7 of a byte first; bits past the width white).
long nextChange(const std::uint8_t* row, long x, long width, bool black) {
    const std::uint8_t same = black ? 0xFF : 0;
    const std::uint64_t all = black ? ~std::uint64_t{0} : 0;
    const long whole = width / 8;
    while (x < width) {
        if (x % 8 == 0) {  // bytes of one colour: eight at a time, then one
            long k = x / 8;
            for (std::uint64_t v; k + 8 <= whole && (std::memcpy(&v, row + k, 8), v == all);) k += 8;
            while (k < whole && row[k] == same) ++k;
            x = k * 8;
            if (x >= width) return width;
        }
        // the bits of x's byte from x on that differ from the colour, at the top
        const auto differ = static_cast<std::uint8_t>((row[x / 8] ^ same) << (x % 8));
        if (differ) return std::min(width, x + std::countl_zero(differ));
        x = (x / 8 + 1) * 8;
    }
    return width;
}

// The changing dots of a row (the first dot of each run after the white start), then
// the width three times.
void changes(const std::uint8_t* row, long width, std::vector<long>& out) {
    out.clear();
    bool black = false;
    for (long x = nextChange(row, 0, width, false); x < width; x = nextChange(row, x, width, black)) {
        out.push_back(x);
        black = !black;
    }
    out.insert(out.end(), 3, width);
}

}  // namespace

std::string groupFour(const Page& s) {
    std::string out;
    Bits bits(out);
    const long w = s.width;
    std::vector<long> above(3, w), here;
    for (long y = 0; y < s.height; ++y) {
        changes(s.bits.data() + static_cast<std::size_t>(y) * s.stride(), w, here);
        // a0 the dot coded up to, of colour `black`; a1 the next change on this row, b1
        // the next on the row above to the other colour (changes at even places turn
        // black), b2 the one after it.
        long a0 = -1;
        bool black = false;
        std::size_t ia = 0, ib = 0;
        while (a0 < w) {
            while (here[ia] <= a0) ++ia;
            while (ib > 0 && above[ib - 1] > a0) --ib;
            while (above[ib] <= a0 || (ib % 2 == 0) == black) ++ib;
            const long a1 = here[ia], b1 = above[ib], b2 = above[ib + 1];
            if (b2 < a1) {
                bits.put(kPass);
                a0 = b2;
            } else if (std::labs(a1 - b1) <= 3) {
                bits.put(kVertical[a1 - b1 + 3]);
                a0 = a1;
                black = !black;
            } else {
                const long a2 = here[ia + 1];
                bits.put(kHorizontal);
                bits.run(a1 - (a0 < 0 ? 0 : a0), black);
                bits.run(a2 - a1, !black);
                a0 = a2;
            }
        }
        above.swap(here);
    }
    bits.put({0x1, 12});  // end of block: two end-of-line codes
    bits.put({0x1, 12});
    bits.finish();
    return out;
}

}  // namespace merida::druckbild
