// 9-pin ESC/P double-density graphics (pin9wide, pin9): one source, two line widths.
// Every band is one pass: eight of the nine pins, one byte per column.
#pragma once

#include <cstring>

#include "drivers/printer/raster.h"

namespace merida::printer {

inline constexpr RasterModel kPin9wideModel{1632, 800, 1667, 4724};
inline constexpr RasterModel kPin9Model{960, 800, 1667, 4724};

inline constexpr TextCommands kDotMatrix9Text{
    "\r\n\033R\002", "\x0e", "\x0f", "", "", "\f\n", "\033@",
};

template <const RasterModel& M>
struct Pin9Printer {
    static constexpr const RasterModel& kModel = M;
    static constexpr const TextCommands& kText = kDotMatrix9Text;
    static constexpr std::size_t kWidth = M.width;

    static inline std::uint8_t bandStore[kWidth];

    static std::uint8_t* store() { return bandStore; }
    static constexpr std::size_t storeSize() { return kWidth; }

    static void graphicsStart() {
        std::memset(bandStore, 0, sizeof bandStore);
        send(kCrLf);
    }
    static void graphicsEnd() { send("\f\033@"); }

    // ESC 3 24, ESC <, ESC L nL nH: line spacing 24/216 inch, one direction, W columns.
    static void bandHeader() {
        const std::uint8_t header[9] = {0x1B, 0x33, 0x18, 0x1B, 0x3C, 0x1B, 0x4C,
                                        static_cast<std::uint8_t>(kWidth & 0xFF),
                                        static_cast<std::uint8_t>(kWidth >> 8)};
        send(header, sizeof header);
    }

    // The store is white from function 1 or the previous band, so it is not cleared first.
    static void band(const CallerBytes& data, std::uint16_t cx) {
        std::size_t n = cx < kWidth ? cx : kWidth;
        data.copyTo(bandStore, n);
        send(bandStore, kWidth);
        send(kCrLf);
        std::memset(bandStore, 0, sizeof bandStore);
    }
};

using Pin9wide = Pin9Printer<kPin9wideModel>;
using Pin9 = Pin9Printer<kPin9Model>;

}  // namespace merida::printer
