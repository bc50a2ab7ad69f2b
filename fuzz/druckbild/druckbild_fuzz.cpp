// Fuzzes the page reader of druckbild with any bytes: page after page it gives pages
// whose sizes agree with their dots, or a reason, never a crash, a hang or a memory error.
#include <cstdint>
#include <string_view>

#include "tools/druckbild/seite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    merida::druckbild::Leser leser(std::string_view(reinterpret_cast<const char*>(data), size));
    merida::druckbild::Seite s;
    while (leser.naechste(s)) {
        if (s.hatPunkte() && (s.dpiX <= 0 || s.dpiY <= 0)) __builtin_trap();
        if (s.punkte.size() != static_cast<std::size_t>(s.breite) * static_cast<std::size_t>(s.hoehe)) __builtin_trap();
        if (!s.hatPunkte() && s.fehler.empty()) __builtin_trap();  // a page without dots is always named
    }
    for (const auto& h : leser.hinweise())
        if (h.empty()) __builtin_trap();
    return 0;
}
