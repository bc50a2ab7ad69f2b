// The 8 x 8 bit-matrix transpose that turns eight band columns (one byte per column,
// bit 7 the top row) into eight raster rows (one byte per row, bit 7 the leftmost
// column) and back again: the operation is its own inverse.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace merida::printer {

// in[0..7] are the eight source bytes, out[k * outStride] the eight results.
inline void transpose8(const std::uint8_t* in, std::uint8_t* out, std::size_t outStride) {
    std::uint64_t x;
    std::memcpy(&x, in, 8);
    if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
    std::uint64_t t;
    t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    for (int k = 0; k < 8; ++k) out[k * outStride] = static_cast<std::uint8_t>(x >> (56 - 8 * k));
}

}  // namespace merida::printer
