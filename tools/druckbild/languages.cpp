// Files and jobs in other languages than a printer's pages: what their first bytes
// look like, one row a language, so druckbild names them instead of reading their
// valid bytes as a broken PCL or ESC/P file.
#include <cstring>

#include "tools/druckbild/reader.h"

namespace merida::druckbild {
namespace {

// A language's first bytes: `start`, then any of `then` (none when empty), then `end`
// (none when 0).
struct Signature {
    const char* start;
    const char* then;
    char end;
    const char* name;
};
constexpr Signature kLanguages[] = {
    {"%!", "", 0, "ein PostScript-Programm (%!)"},
    {"\004%!", "", 0, "ein PostScript-Programm (%!)"},
    {"%PDF-", "", 0, "ein PDF-Dokument (%PDF)"},
    {") HP-PCL XL;", "", 0, "ein PCL-XL-Auftrag (HP-PCL XL)"},
    {"( HP-PCL XL;", "", 0, "ein PCL-XL-Auftrag (HP-PCL XL)"},
    {"' HP-PCL XL;", "", 0, "ein PCL-XL-Auftrag (HP-PCL XL)"},
    {"\033P", "0123456789;", 'q', "eine Sixel-Grafik (ESC P q)"},
    {"\033\001@EJL", "", 0, "ein Auftrag in ESC/Page (ESC SOH @EJL)"},
};

// The length of the sequence at k that a terminal or a DEC printer takes before its
// graphics, and no PCL or ESC/P file starts a page with: a control sequence ESC [
// (parameters, then a final byte) or a reset ESC c before another ESC. 0 when none.
std::size_t preamble(Source& q, std::size_t k) {
    if (q.peek(k) != 0x1B) return 0;
    if (q.peek(k + 1) == 'c' && q.peek(k + 2) == 0x1B) return 2;
    if (q.peek(k + 1) != '[') return 0;
    for (std::size_t n = 2; n < 32; ++n) {
        int c = q.peek(k + n);
        if (c >= 0x40 && c <= 0x7E) return n + 1;
        if (c < 0x20 || c > 0x3F) return 0;
    }
    return 0;
}

bool matches(Source& q, std::size_t k, const Signature& s) {
    const std::size_t n = std::strlen(s.start);
    for (std::size_t j = 0; j < n; ++j)
        if (q.peek(k + j) != static_cast<std::uint8_t>(s.start[j])) return false;
    if (!s.end) return true;
    std::size_t j = k + n;
    for (int c; (c = q.peek(j)) > 0 && std::strchr(s.then, c) && j < k + n + 64;) ++j;
    return q.peek(j) == static_cast<std::uint8_t>(s.end);
}

}  // namespace

const char* otherLanguage(Source& q) {
    std::size_t k = 0;
    for (std::size_t n; k < 1024 && (n = preamble(q, k)) > 0;) k += n;
    for (const Signature& s : kLanguages)
        if (matches(q, k, s)) return s.name;
    return nullptr;
}

}  // namespace merida::druckbild
