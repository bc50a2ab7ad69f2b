// Fuzzes druckbild's streaming reader beside the one over bytes in memory: both read
// the same output, which is the input placed behind a page without dots (a reset and a
// font's data, skipped) so long that the stream's first window of 64 KiB ends inside
// the input, at a place the input's own bytes choose. The stream must give the very pages the bytes in
// memory give, one by one, with the same notes, and end with them.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/druckbild/page.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool same(const merida::druckbild::Page& a, const merida::druckbild::Page& b) {
    return a.kind == b.kind && a.width == b.width && a.height == b.height && a.dpiX == b.dpiX && a.dpiY == b.dpiY &&
           a.bits == b.bits && a.left == b.left && a.top == b.top && a.originX == b.originX && a.originY == b.originY &&
           a.sheetWidth == b.sheetWidth && a.sheetHeight == b.sheetHeight && a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kWindow = 1 << 16;
    std::uint32_t hash = 2166136261u;  // FNV-1a: where in the input the window ends
    for (std::size_t k = 0; k < size; ++k) hash = (hash ^ data[k]) * 16777619u;
    std::size_t into = hash % (std::min<std::size_t>(size, kWindow - 16) + 1);
    // reset, a font's data skipped in one piece, form feed: a page without dots
    std::string head = "\x1B" "E" "\x1B(s00000W";
    std::string output = head + std::string(kWindow - into - head.size() - 1, '\0') + "\x0C";
    std::string length = std::to_string(kWindow - into - head.size() - 1);
    output.replace(head.size() - 1 - length.size(), length.size(), length);
    output.append(reinterpret_cast<const char*>(data), size);

    merida::druckbild::Reader inMemory{std::string_view(output)};
    std::istringstream stream(output);
    merida::druckbild::Reader streamed(stream);
    merida::druckbild::Page a, b;
    for (;;) {
        bool more = inMemory.next(a);
        check(streamed.next(b) == more);
        check(inMemory.notes() == streamed.notes());
        if (!more) break;
        check(same(a, b));
    }
    return 0;
}
