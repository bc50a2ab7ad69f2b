// Fuzzes the page reader of druckbild with any bytes: page after page it gives pages
// whose sizes agree with their dots, or a reason, never a crash, a hang or a memory error.
#include <cstdint>
#include <string_view>

#include "tools/druckbild/page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    merida::druckbild::Reader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    merida::druckbild::Page s;
    while (reader.next(s)) {
        if (s.hasDots() && (s.dpiX <= 0 || s.dpiY <= 0)) __builtin_trap();
        if (s.bits.size() != s.stride() * static_cast<std::size_t>(s.height)) __builtin_trap();
        if (!s.hasDots() && s.error.empty()) __builtin_trap();  // a page without dots is always named
    }
    for (const auto& h : reader.notes())
        if (h.empty()) __builtin_trap();
    return 0;
}
