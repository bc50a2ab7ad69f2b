// PCL raster output for laser and ink-jet printers (pcl300, pcl150): one source,
// two sets of constants. Each band of eight dot rows, one byte per column, is turned
// into eight row-oriented raster transfers of W / 8 bytes, white rows included.
#pragma once

#include <cstring>

#include "drivers/printer/raster.h"
#include "drivers/printer/transpose.h"

namespace merida::printer {

struct PclModel {
    RasterModel raster;
    std::string_view graphicsStart;  // function 1
    std::string_view rowHeader;      // before every raster row
};

// Graphics start: ESC E printer reset; ESC &l1E top margin one line; ESC &l0L perforation
// skip off; ESC &l#F text length # lines (80, 75); ESC &a99M right margin column 99;
// ESC *c0F delete all soft fonts; ESC *t#R raster resolution # dots per inch (300, 150);
// ESC *rA start raster graphics at the left margin.
// Row header: ESC *b#W transfer one raster row of # bytes (W / 8: 301, 151), unencoded,
// as no compression mode is ever selected.
inline constexpr PclModel kPcl300Model{
    {2408, 3392, 1000, 11812},
    "\033E\033&l1E\033&l0L\033&l80F\033&a99M\033*c0F\033*t300R\033*rA",
    "\033*b301W"};
inline constexpr PclModel kPcl150Model{
    {1208, 1648, 1000, 5906},
    "\033E\033&l1E\033&l0L\033&l75F\033&a99M\033*c0F\033*t150R\033*rA",
    "\033*b151W"};

// The text functions, both models alike. "Courier 12 point at 10 cpi" is ESC (s3t12vp10H:
// typeface 3 (Courier), height 12 points, pitch 10 characters per inch.
inline constexpr TextCommands kPclText{
    // ESC E printer reset; ESC &l with l, o and e given no value (perforation skip,
    // orientation and top margin, each 0) and a 6 no letter ends; three empty lines;
    // ESC (10U symbol set PC-8.
    "\033E\033&lloe6\r\n\r\n\r\n\033(10U",
    // Courier 12 point at 10 cpi, then ESC (s3B stroke weight 3, bold.
    "\033(s3t12vp10H\033(s3B",
    // ESC (s0B stroke weight 0, medium; ESC (s3t10vp12H Courier 10 point at 12 cpi.
    "\033(s0B\033(s3t10vp12H",
    // Courier 12 point at 10 cpi, form feed (eject the page), ESC E printer reset.
    "\033(s3t12vp10H\f\033E",
    // ESC &a+566H cursor 566 decipoints to the right of where it is, before the text.
    "\033&a+566H",
    // Form feed, then three empty lines at the top of the new page.
    "\f\r\n\r\n\r\n",
    // Courier 12 point at 10 cpi, ESC (s0B stroke weight 0, medium.
    "\033(s3t12vp10H\033(s0B",
};

template <const PclModel& M>
struct PclPrinter {
    static constexpr const RasterModel& kModel = M.raster;
    static constexpr const TextCommands& kText = kPclText;
    static constexpr std::size_t kWidth = M.raster.width;
    static constexpr std::size_t kRow = kWidth / 8;

    static inline std::uint8_t bandStore[kWidth];
    // The eight raster transfers of a band, each its header followed by its row, so a
    // band goes to the port in one piece. Headers are filled in at the first band.
    static inline std::uint8_t rows[8][7 + kRow];

    static std::uint8_t* store() { return bandStore; }
    static constexpr std::size_t storeSize() { return kWidth; }

    static void graphicsStart() { send(M.graphicsStart); }
    // ESC *rB end raster graphics, form feed (eject the page), ESC E printer reset.
    static void graphicsEnd() { send("\033*rB\f\033E"); }
    static void bandHeader() {}

    static void band(const CallerBytes& data, std::uint16_t cx) {
        std::size_t n = cx < kWidth ? cx : kWidth;
        data.copyTo(bandStore, n);
        std::memset(bandStore + n, 0, kWidth - n);
        static_assert(M.rowHeader.size() == 7);
        if (rows[0][0] == 0)
            for (auto& row : rows) std::memcpy(row, M.rowHeader.data(), 7);
        for (std::size_t g = 0; g < kRow; ++g) transpose8(bandStore + 8 * g, &rows[0][7 + g], 7 + kRow);
        send(&rows[0][0], sizeof rows);
    }
};

using Pcl300 = PclPrinter<kPcl300Model>;
using Pcl150 = PclPrinter<kPcl150Model>;

}  // namespace merida::printer
