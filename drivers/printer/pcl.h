// PCL raster output for laser and ink-jet printers (pcl300, pcl150): one source,
// two sets of constants. Each band of eight dot rows, one byte per column, is turned
// into eight row-oriented raster transfers of W / 8 bytes, white rows included.
#pragma once

#include <cstring>

#include "drivers/printer/raster.h"

namespace merida::printer {

struct PclModel {
    RasterModel raster;
    std::string_view graphicsStart;  // function 1
    std::string_view rowHeader;      // before every raster row
};

inline constexpr PclModel kPcl300Model{
    {2408, 3392, 1000, 11812},
    "\033E\033&l1E\033&l0L\033&l80F\033&a99M\033*c0F\033*t300R\033*rA",
    "\033*b301W"};
inline constexpr PclModel kPcl150Model{
    {1208, 1648, 1000, 5906},
    "\033E\033&l1E\033&l0L\033&l75F\033&a99M\033*c0F\033*t150R\033*rA",
    "\033*b151W"};

inline constexpr TextCommands kPclText{
    "\033E\033&lloe6\r\n\r\n\r\n\033(10U",
    "\033(s3t12vp10H\033(s3B",
    "\033(s0B\033(s3t10vp12H",
    "\033(s3t12vp10H\f\033E",
    "\033&a+566H",
    "\f\r\n\r\n\r\n",
    "\033(s3t12vp10H\033(s0B",
};

// Eight columns of a band (byte j = column j, bit 7 = top row) become eight row bytes
// (byte i = row i, bit 7 = leftmost column): an 8 x 8 bit-matrix transpose.
inline void transpose8(const std::uint8_t* columns, std::uint8_t* rows, std::size_t rowStride) {
    std::uint64_t x = 0;
    for (int j = 0; j < 8; ++j) x = (x << 8) | columns[j];
    std::uint64_t t;
    t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    for (int i = 0; i < 8; ++i) rows[i * rowStride] = static_cast<std::uint8_t>(x >> (56 - 8 * i));
}

template <const PclModel& M>
struct PclPrinter {
    static constexpr const RasterModel& kModel = M.raster;
    static constexpr const TextCommands& kText = kPclText;
    static constexpr std::size_t kWidth = M.raster.width;
    static constexpr std::size_t kRow = kWidth / 8;

    static inline std::uint8_t bandStore[kWidth];
    static inline std::uint8_t rowBuffer[8][kRow];

    static std::uint8_t* store() { return bandStore; }
    static constexpr std::size_t storeSize() { return kWidth; }

    static void graphicsStart() { send(M.graphicsStart); }
    static void graphicsEnd() { send("\033*rB\f\033E"); }
    static void bandHeader() {}

    static void band(const CallerBytes& data, std::uint16_t cx) {
        std::size_t n = cx < kWidth ? cx : kWidth;
        data.copyTo(bandStore, n);
        std::memset(bandStore + n, 0, kWidth - n);
        for (std::size_t g = 0; g < kRow; ++g) transpose8(bandStore + 8 * g, &rowBuffer[0][g], kRow);
        for (std::size_t i = 0; i < 8; ++i) {
            send(M.rowHeader);
            send(rowBuffer[i], kRow);
        }
    }
};

using Pcl300 = PclPrinter<kPcl300Model>;
using Pcl150 = PclPrinter<kPcl150Model>;

}  // namespace merida::printer
