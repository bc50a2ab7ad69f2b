// The raster printer interface shared by the six printer drivers: the function codes
// (functions.h), the page geometry each driver reports, the text functions, and the one
// dispatcher every family plugs its band handling into.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "drivers/core/driver.h"
#include "drivers/printer/functions.h"
#include "platform/bios/printer_port.h"

namespace merida::printer {

using driver::CallerBytes;
using driver::RegisterFrame;

// What functions 4 and 5 report, and the band width W (bytes per band = dots per line).
struct RasterModel {
    std::uint16_t width;      // W; function 5 answers DX = W - 1
    std::uint16_t pageRows;   // function 5 CX
    std::uint16_t densityCx;  // function 4 CX (millimetres down)
    std::uint16_t densityDx;  // function 4 DX (dots per 1000 mm across, per CX mm down)
};

// The byte strings of the text functions of one printer family.
struct TextCommands {
    std::string_view start;       // 7
    std::string_view emphasised;  // 8
    std::string_view small;       // 9
    std::string_view end;         // 10
    std::string_view linePrefix;  // 11, before the text
    std::string_view newPage;     // 12
    std::string_view normal;      // 13
};

inline void send(std::string_view bytes) {
    bios::printerSendText(driver::settings().portIndex, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          bytes.size());
}

inline void send(const std::uint8_t* bytes, std::size_t n) {
    bios::printerSendText(driver::settings().portIndex, bytes, n);
}

inline constexpr std::string_view kCrLf = "\r\n";

// The dispatcher of a printer family. Family provides: kModel (RasterModel), kText
// (TextCommands), store() and storeSize() (the band store, also the text line
// buffer), and graphicsStart(), band(data, cx), graphicsEnd(), bandHeader().
// Codes other than 0-13 (the whole of AX is compared) leave every register alone.
template <class Family>
void dispatch(RegisterFrame& r, const CallerBytes& data) {
    constexpr const RasterModel& m = Family::kModel;
    constexpr const TextCommands& t = Family::kText;
    switch (r.ax) {
    case kPortQuery:
        r.cx = driver::settings().portIndex;
        r.dx = 0;
        break;
    case kGraphicsStart: Family::graphicsStart(); break;
    case kBandData: Family::band(data, r.cx); break;
    case kGraphicsEnd:
        Family::graphicsEnd();
        bios::printerEndJob(driver::settings().portIndex);  // one page, one spooler job
        break;
    case kDotDensity:
        r.cx = m.densityCx;
        r.dx = m.densityDx;
        break;
    case kPageGeometry:
        r.cx = m.pageRows;
        r.dx = static_cast<std::uint16_t>(m.width - 1);
        break;
    case kBandHeader: Family::bandHeader(); break;
    case kTextStart: send(t.start); break;
    case kEmphasised: send(t.emphasised); break;
    case kSmallType: send(t.small); break;
    case kTextEnd:
        send(t.end);
        bios::printerEndJob(driver::settings().portIndex);
        break;
    case kTextLine: {
        // The line goes through the band store, so it can never be longer than it.
        std::uint8_t* store = Family::store();
        std::size_t n = r.cx < Family::storeSize() ? r.cx : Family::storeSize();
        data.copyTo(store, n);
        std::memset(store + n, 0, Family::storeSize() - n);
        send(t.linePrefix);
        send(store, n);
        send(kCrLf);
        break;
    }
    case kNewPage: send(t.newPage); break;
    case kNormalType: send(t.normal); break;
    default: break;
    }
}

}  // namespace merida::printer
