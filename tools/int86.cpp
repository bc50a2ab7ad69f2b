// int86: make software-interrupt calls to the resident drivers from a shell, as the
// CAD program does.
//
//   int86 VEC [AX=n] [BX=n] [CX=n] [DX=n] [TEXT]   one call, registers printed after it
//   int86 VEC --plot FILE                           one plotter call per line of FILE
//   int86 VEC --print IMAGE.pbm                     one page through the printer functions
//   int86 VEC --text FILE [--raw]                   text start, one text line per line, text end
//                                                   (UTF-8 lines go as CP437; --raw: bytes as they are)
//   --wait SECONDS (anywhere after VEC)             how long to wait for a busy driver (30)
//   int86 --help (-h)                               the usage
//
// The three batch modes send their calls ahead of the replies (the driver still takes
// them one after another); with --strict after FILE each call waits for its reply.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "drivers/printer/functions.h"
#include "platform/dos/files.h"
#include "platform/dos/settings.h"
#include "platform/dos/interrupts.h"
#include "platform/text/cp437.h"
#include "platform/text/lines.h"
#include "tools/input.h"
#include "tools/pbm.h"

using merida::dos::InterruptLine;
using merida::dos::RegisterFrame;
namespace printer = merida::printer;

namespace {

void printRegisters(const RegisterFrame& r) {
    std::printf("AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X DS=%04X ES=%04X BP=%04X\n", r.ax, r.bx,
                r.cx, r.dx, r.si, r.di, r.ds, r.es, r.bp);
}

int fail(const std::string& message) {
    std::fprintf(stderr, "int86: %s\n", merida::text::toUtf8(merida::text::fromUtf8(message)).c_str());
    return 1;
}

constexpr const char* kUsage =
    "Aufruf: int86 VEC [AX=n] [BX=n] [CX=n] [DX=n] [TEXT] | VEC --plot DATEI | "
    "VEC --print BILD.pbm | VEC --text DATEI [--raw]  (danach --strict: jeder Aufruf wartet auf seine "
    "Antwort; --raw: die Zeilen gehen ohne Umwandlung nach Codepage 437; --wait SEKUNDEN: so lange auf "
    "einen belegten Treiber warten, sonst 30)";

int usage() { return fail(kUsage); }

// Decimal, or hexadecimal with a trailing h ("0107h") or a leading 0x ("0x0107"), as
// a value copied from our own register line is written.
bool parseNumber(std::string_view s, std::uint16_t& out) {
    bool hex = !s.empty() && (s.back() == 'h' || s.back() == 'H');
    if (hex) {
        s.remove_suffix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        hex = true;
    }
    if (s.empty() || s.size() > 5) return false;
    unsigned long v = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
    }
    if (v > 0xFFFF) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

// A file of calls (--plot, --text): a regular file of at most 64 MiB, its lines as views
// into text, which holds the file; false with the reason in error.
bool readLines(const std::string& path, std::string& text, std::vector<std::string_view>& lines, std::string& error) {
    if (!merida::tools::readInput(path, 64 << 20, text, error)) return false;
    lines = merida::text::lineViews(text);
    return true;
}

struct Caller {
    InterruptLine line;
    std::string error;
    bool strict = false;  // wait for each reply before the next call
    bool call(RegisterFrame& r, const void* data = nullptr, std::size_t size = 0) {
        return line.call(r, data, size, error);
    }
    bool function(std::uint16_t ax, RegisterFrame* out = nullptr) {
        RegisterFrame r;
        r.ax = ax;
        if (!call(r)) return false;
        if (out) *out = r;
        return true;
    }
    // Functions first and then second, second's reply in out: unless strict, both go
    // out together and their replies are waited for once.
    bool functions(std::uint16_t first, std::uint16_t second, RegisterFrame& out) {
        if (strict) return function(first) && function(second, &out);
        RegisterFrame a, b;
        a.ax = first;
        b.ax = second;
        return line.send(a, nullptr, 0, error, true) && line.send(b, nullptr, 0, error) && line.receive(a, error) &&
               line.receive(out, error);
    }
};

// A run of calls whose replies are not needed before the next call: call k is made by
// make(k, regs, bytes); done(k, regs) sees its reply. Unless strict, the calls are sent
// ahead from a second thread while the replies are read in order.
struct Batch {
    std::size_t count;
    std::function<void(std::size_t, RegisterFrame&, std::vector<std::uint8_t>&)> make;
    std::function<void(std::size_t, const RegisterFrame&)> done = [](std::size_t, const RegisterFrame&) {};
};

bool runBatch(Caller& c, const Batch& b) {
    RegisterFrame r;
    std::vector<std::uint8_t> bytes;
    if (c.strict) {
        for (std::size_t k = 0; k < b.count; ++k) {
            r = {};
            b.make(k, r, bytes);
            if (!c.call(r, bytes.data(), bytes.size())) return false;
            b.done(k, r);
        }
        return true;
    }
    std::string sendError;
    std::thread sender([&] {
        RegisterFrame s;
        std::vector<std::uint8_t> data;
        for (std::size_t k = 0; k < b.count; ++k) {
            s = {};
            b.make(k, s, data);
            if (!c.line.send(s, data.data(), data.size(), sendError, true)) return;
        }
        c.line.flush(sendError);
    });
    bool ok = true;
    for (std::size_t k = 0; ok && k < b.count; ++k) {
        ok = c.line.receive(r, c.error);
        if (ok) b.done(k, r);
    }
    if (!ok) c.line.close();  // lets a sender stuck on a dead connection go
    sender.join();
    return ok;
}

int printPage(Caller& c, const merida::tools::Bitmap& image) {
    RegisterFrame geometry;
    if (!c.functions(printer::kDotDensity, printer::kPageGeometry, geometry)) return fail(c.error);
    int width = geometry.dx + 1;
    std::size_t bands = geometry.cx / 8;
    // graphics start, then band header and band data for every band, then graphics end
    Batch page{2 + 2 * bands, [&](std::size_t k, RegisterFrame& r, std::vector<std::uint8_t>& bytes) {
                   bytes.clear();
                   if (k == 0) {
                       r.ax = printer::kGraphicsStart;
                   } else if (k == 1 + 2 * bands) {
                       r.ax = printer::kGraphicsEnd;
                   } else if (k % 2 == 1) {
                       r.ax = printer::kBandHeader;
                   } else {
                       r.ax = printer::kBandData;
                       r.cx = static_cast<std::uint16_t>(width);
                       bytes.resize(static_cast<std::size_t>(width));
                       merida::tools::bandBytes(image, static_cast<int>(k / 2 - 1), width, bytes.data());
                   }
               }};
    return runBatch(c, page) ? 0 : fail(c.error);
}

// The lines in code page 437, as the printer gets them.
int printText(Caller& c, const std::vector<std::string_view>& lines) {
    Batch text{lines.size() + 2, [&](std::size_t k, RegisterFrame& r, std::vector<std::uint8_t>& bytes) {
                   bytes.clear();
                   r.ax = k == 0 ? printer::kTextStart : k == lines.size() + 1 ? printer::kTextEnd : printer::kTextLine;
                   if (r.ax == printer::kTextLine) {
                       std::string_view l = lines[k - 1];  // converted to CP437 when read
                       bytes.assign(l.begin(), l.end());
                       r.cx = static_cast<std::uint16_t>(l.size());
                   }
               }};
    return runBatch(c, text) ? 0 : fail(c.error);
}

int plot(Caller& c, const std::vector<std::string_view>& lines) {
    Batch drawing{lines.size(),
                  [&](std::size_t k, RegisterFrame& r, std::vector<std::uint8_t>& bytes) {
                      bytes.assign(lines[k].begin(), lines[k].end());
                      r.cx = static_cast<std::uint16_t>(bytes.size());
                  },
                  [&](std::size_t k, const RegisterFrame& r) {
                      char letter = lines[k].empty() ? 0 : lines[k][0];
                      if (letter == 'f' || letter == 'z' || letter == 'd') printRegisters(r);
                  }};
    return runBatch(c, drawing) ? 0 : fail(c.error);
}

// Takes "--wait SECONDS" (anywhere after VEC) out of the arguments: how long to wait
// for a driver that serves another caller before reporting it busy. -1: not readable.
int takeWait(int& argc, char** argv) {
    int waitMs = merida::dos::kDefaultWaitMs;
    for (int k = 2; k < argc; ++k) {
        if (std::strcmp(argv[k], "--wait") != 0) continue;
        std::uint16_t seconds = 0;
        if (k + 1 >= argc || !parseNumber(argv[k + 1], seconds)) return -1;
        waitMs = seconds * 1000;
        for (int j = k; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    return waitMs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    merida::dos::ignoreFileSizeSignal();
    merida::dos::loadSettings();
    int waitMs = takeWait(argc, argv);
    if (waitMs < 0) return fail("--wait braucht die Wartezeit in Sekunden");
    if (argc < 2) return usage();
    std::uint16_t vector;
    std::string_view v = argv[1];
    if (v.size() != 2 || !parseNumber(std::string(v) + "h", vector) || vector > 0xFF) return usage();

    // A batch's file is read before the driver is called: from the connection on the
    // driver serves us and nobody else.
    Caller c;
    bool batch = argc >= 4 && argv[2][0] == '-' && argv[2][1] == '-';
    std::string_view mode = batch ? argv[2] : "";
    merida::tools::Bitmap image;
    std::string file;                     // a batch file's bytes
    std::vector<std::string> converted;   // --text: its lines in code page 437
    std::vector<std::string_view> lines;  // the lines, into file or converted
    if (batch) {
        bool raw = false;
        for (int k = 4; k < argc; ++k) {
            if (std::strcmp(argv[k], "--strict") == 0) c.strict = true;
            else if (std::strcmp(argv[k], "--raw") == 0 && mode == "--text") raw = true;
            else return usage();
        }
        if (mode == "--print") {
            if (!merida::tools::readPbm(argv[3], image, c.error)) return fail(c.error);
        } else if (mode == "--plot" || mode == "--text") {
            if (std::string why; !readLines(argv[3], file, lines, why)) return fail(std::string(argv[3]) + ": " + why);
            // The file is the user's UTF-8 text; the printer gets each line in code page
            // 437 (with --raw its bytes go as they are).
            if (mode == "--text" && !raw) {
                converted.reserve(lines.size());  // the views stay valid
                for (std::string_view& l : lines) l = converted.emplace_back(merida::text::fromUtf8(l));
            }
        } else {
            return usage();
        }
    }

    std::string pc = merida::dos::pcFolder(c.error);
    if (pc.empty()) return fail(c.error);
    if (!c.line.open(pc, static_cast<std::uint8_t>(vector), c.error, waitMs)) return fail(c.error);
    if (mode == "--plot") return plot(c, lines);
    if (mode == "--print") return printPage(c, image);
    if (mode == "--text") return printText(c, lines);

    RegisterFrame r;
    std::string text;
    bool cxGiven = false, textGiven = false;
    for (int k = 2; k < argc; ++k) {
        std::string_view a = argv[k];
        std::uint16_t* reg = a.starts_with("AX=") ? &r.ax : a.starts_with("BX=") ? &r.bx
                           : a.starts_with("CX=") ? &r.cx : a.starts_with("DX=") ? &r.dx : nullptr;
        if (reg && !textGiven) {
            if (!parseNumber(a.substr(3), *reg))
                return fail("Zahl nicht lesbar: " + std::string(a) +
                            " (dezimal bis 65535, hexadezimal mit h am Ende oder 0x davor: AX=0D40h, AX=0x0D40)");
            cxGiven |= reg == &r.cx;
        } else if (!textGiven) {
            text = merida::text::fromUtf8(a);  // the shell speaks UTF-8, the driver CP437
            textGiven = true;
        } else {
            return usage();
        }
    }
    if (textGiven && !cxGiven) r.cx = static_cast<std::uint16_t>(text.size());
    std::size_t size = text.size() < r.cx ? text.size() : r.cx;
    if (!c.call(r, text.data(), size)) return fail(c.error);
    printRegisters(r);
    return 0;
}
