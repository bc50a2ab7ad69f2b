// Fuzzes the page reader of druckbild with any bytes: it either gives pages whose
// sizes agree with their dots or a reason, never a crash, a hang or a memory error.
#include <cstdint>
#include <string_view>

#include "tools/druckbild/seite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<merida::druckbild::Seite> seiten;
    std::string warum;
    bool gut = merida::druckbild::seitenLesen(std::string_view(reinterpret_cast<const char*>(data), size), seiten, warum);
    if (!gut && warum.empty()) __builtin_trap();
    for (const auto& s : seiten) {
        if (s.breite <= 0 || s.hoehe <= 0 || s.dpiX <= 0 || s.dpiY <= 0) __builtin_trap();
        if (s.punkte.size() != static_cast<std::size_t>(s.breite) * static_cast<std::size_t>(s.hoehe)) __builtin_trap();
    }
    return 0;
}
