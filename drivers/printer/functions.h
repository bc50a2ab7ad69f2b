// The function codes of the raster printer interface, 0-13 in AX: what the drivers
// answer (raster.h) and what a caller such as int86 asks for.
#pragma once

#include <cstdint>

namespace merida::printer {

enum Function : std::uint16_t {
    kPortQuery = 0,
    kGraphicsStart = 1,
    kBandData = 2,
    kGraphicsEnd = 3,
    kDotDensity = 4,
    kPageGeometry = 5,
    kBandHeader = 6,
    kTextStart = 7,
    kEmphasised = 8,
    kSmallType = 9,
    kTextEnd = 10,
    kTextLine = 11,
    kNewPage = 12,
    kNormalType = 13,
};

}  // namespace merida::printer
