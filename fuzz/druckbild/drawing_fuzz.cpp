// Fuzzes druckbild's reading of plotter drawings (HPGL, HP-GL/2 in PCL, HI-80) with any
// bytes: drawing after drawing it gives pictures whose sizes agree with their dots, or
// a reason, never a crash, a hang or a memory error. PostScript is named, not drawn:
// the search path holds no Ghostscript here.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/druckbild/drawing.h"
#include "tools/druckbild/page.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("PATH", "/nonexistent", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    merida::druckbild::Reader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    reader.setResolution(20);  // the painting path whole, on few dots
    merida::druckbild::Page s;
    while (reader.next(s)) {
        if (s.bits.size() != s.stride() * static_cast<std::size_t>(s.height)) __builtin_trap();
        if (!s.hasDots() && s.error.empty()) __builtin_trap();  // a page without dots is always named
        if (s.drawing && (s.drawing->strokes.size() > merida::druckbild::kMaxElements || s.dpiX != 20)) __builtin_trap();
    }
    for (const auto& h : reader.notes())
        if (h.empty()) __builtin_trap();
    return 0;
}
