// 24-pin ESC/P bit-image output at 180 dpi (pin24a, pin24b): one source, two line
// widths. The head covers three of the caller's bands per pass, so bands are
// collected in three planes and printed column by column when the third arrives.
#pragma once

#include <cstring>

#include "drivers/printer/raster.h"

namespace merida::printer {

inline constexpr RasterModel kPin24aModel{2448, 2040, 1000, 7086};
inline constexpr RasterModel kPin24bModel{1440, 2040, 1000, 7086};

inline constexpr TextCommands kDotMatrix24Text{
    "\033x\001\r\n", "\x0e", "\x0f", "", "", "\f\n", "\033@",
};

template <const RasterModel& M>
struct Pin24Printer {
    static constexpr const RasterModel& kModel = M;
    static constexpr const TextCommands& kText = kDotMatrix24Text;
    static constexpr std::size_t kWidth = M.width;

    static inline std::uint8_t planes[3][kWidth];
    static inline std::uint8_t pass[3 * kWidth];
    static inline std::uint16_t bandCounter = 0;

    static std::uint8_t* store() { return &planes[0][0]; }
    static constexpr std::size_t storeSize() { return 3 * kWidth; }

    static void graphicsStart() {
        bandCounter = 0;
        std::memset(planes, 0, sizeof planes);
        send(kCrLf);
    }
    static void graphicsEnd() { send("\f\033@"); }

    // ESC 3 24, ESC <, ESC * 39 nL nH: line spacing 24/180 inch, one direction, W columns.
    static void bandHeader() {
        if (bandCounter % 3 != 2) return;
        const std::uint8_t header[10] = {0x1B, 0x33, 0x18, 0x1B, 0x3C, 0x1B, 0x2A, 0x27,
                                         static_cast<std::uint8_t>(kWidth & 0xFF),
                                         static_cast<std::uint8_t>(kWidth >> 8)};
        send(header, sizeof header);
    }

    static void band(const CallerBytes& data, std::uint16_t cx) {
        std::size_t k = bandCounter % 3;
        std::size_t n = cx < kWidth ? cx : kWidth;
        data.copyTo(planes[k], n);
        if (k == 2) {
            for (std::size_t c = 0; c < kWidth; ++c) {
                pass[3 * c] = planes[0][c];
                pass[3 * c + 1] = planes[1][c];
                pass[3 * c + 2] = planes[2][c];
            }
            send(pass, sizeof pass);
            send(kCrLf);
            std::memset(planes, 0, sizeof planes);
        }
        ++bandCounter;
    }
};

using Pin24a = Pin24Printer<kPin24aModel>;
using Pin24b = Pin24Printer<kPin24bModel>;

}  // namespace merida::printer
