// Decoders of the three printer families' page output.
#include "tests/drivers_e2e/page_decoder.h"

namespace merida::test {
namespace {

// Cursor over the output, held by reference, so the string must outlive it. The position moves
// only after a successful check and so never passes the end; a failed step leaves it where the
// message points.
struct Reader {
    const std::string& s;
    std::size_t at = 0;
    bool expect(const std::string& bytes, std::string& why, const char* what) {
        // Near the end compare sees fewer bytes than expected and reports a difference, so
        // truncated output fails here too.
        if (s.compare(at, bytes.size(), bytes) != 0) {
            why = std::string("expected ") + what + " at byte " + std::to_string(at);
            return false;
        }
        at += bytes.size();
        return true;
    }
    bool take(std::size_t n, std::string& why) {
        if (at + n > s.size()) {
            why = "output ends early at byte " + std::to_string(at);
            return false;
        }
        at += n;
        return true;
    }
    // Does no bounds check: callers first claim the range with take().
    std::uint8_t byte(std::size_t offset) const { return static_cast<std::uint8_t>(s[offset]); }
};

// Low byte first: 960 (3C0h) becomes C0h 03h. Holds for values from 0 to 65535.
std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

}  // namespace

bool decodePage(Family f, const std::string& out, int width, int height, const std::string& graphicsStart,
                Dots& page, std::string& why) {
    // Starts all white, since the loops below only set black dots. After a failure the page keeps
    // whatever was decoded so far.
    page = {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
    Reader r{out};
    if (!r.expect(graphicsStart, why, "graphics start")) return false;
    switch (f) {
    case Family::Pcl: {
        // The width must be a multiple of 8, or the last dots would be looked up beyond the row's
        // bytes.
        int rowBytes = width / 8;
        std::string header = "\033*b" + std::to_string(rowBytes) + "W";
        for (int y = 0; y < height; ++y) {
            if (!r.expect(header, why, "raster row header")) return false;
            // Remembered before take() moves the position past the row.
            std::size_t row = r.at;
            if (!r.take(rowBytes, why)) return false;
            // The leftmost dot is the highest bit: x = 10 tests mask 20h of the row's second byte.
            for (int x = 0; x < width; ++x)
                if (r.byte(row + x / 8) & (0x80 >> (x % 8))) page.set(x, y);
        }
        if (!r.expect("\033*rB\f\033E", why, "graphics end")) return false;
        break;
    }
    case Family::Pin24: {
        std::string header = std::string("\x1B\x33\x18\x1B\x3C\x1B\x2A\x27", 8) + le16(width);
        for (int pass = 0; pass < height / 24; ++pass) {
            if (!r.expect(header, why, "pass header")) return false;
            std::size_t data = r.at;
            if (!r.take(3 * static_cast<std::size_t>(width), why)) return false;
            // Three bytes per column, top to bottom, highest bit uppermost: in pass 1, plane 1
            // with bit 3 is row 24 + 8 + 3 = 35.
            for (int x = 0; x < width; ++x)
                for (int plane = 0; plane < 3; ++plane)
                    for (int bit = 0; bit < 8; ++bit)
                        if (r.byte(data + 3 * x + plane) & (0x80 >> bit)) page.set(x, 24 * pass + 8 * plane + bit);
            if (!r.expect("\r\n", why, "end of pass")) return false;
        }
        if (!r.expect("\f\033@", why, "graphics end")) return false;
        break;
    }
    case Family::Pin9: {
        std::string header = std::string("\x1B\x33\x18\x1B\x3C\x1B\x4C", 7) + le16(width);
        // Whole passes only: 800 rows make 100 passes.
        for (int pass = 0; pass < height / 8; ++pass) {
            if (!r.expect(header, why, "pass header")) return false;
            std::size_t data = r.at;
            if (!r.take(width, why)) return false;
            for (int x = 0; x < width; ++x)
                for (int bit = 0; bit < 8; ++bit)
                    if (r.byte(data + x) & (0x80 >> bit)) page.set(x, 8 * pass + bit);
            if (!r.expect("\r\n", why, "end of pass")) return false;
        }
        if (!r.expect("\f\033@", why, "graphics end")) return false;
        break;
    }
    }
    // Exactly one page is accepted, so a second page or stray bytes fail here.
    if (r.at != out.size()) {
        why = std::to_string(out.size() - r.at) + " bytes after the page";
        return false;
    }
    return true;
}

}  // namespace merida::test
