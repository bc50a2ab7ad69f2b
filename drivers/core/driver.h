// What all twelve resident drivers share: the register frame of a call, the caller's
// bytes, the start-up settings, and the one entry point a driver program calls from
// main() with its constant table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/interrupts.h"
#include "platform/text/cp437.h"

namespace merida::driver {

// The fifth banner line of each family up to the vector: "*** Drucker-Interrupt auf 79H
// installiert ***".
inline constexpr std::string_view kPrinterInterruptLine = "*** Drucker-Interrupt auf ";
inline constexpr std::string_view kPlotterInterruptLine = "*** Plotter-Interrupt auf ";

// The caller's registers as the interrupt entry saves them. A driver answers only by
// writing the saved CX and DX; everything else goes back as it came.
using RegisterFrame = merida::dos::RegisterFrame;

// The caller's memory at DS:SI: the bytes the caller handed over (up to CX of them);
// memory past what it sent reads as zero.
class CallerBytes {
public:
    constexpr CallerBytes() = default;
    constexpr CallerBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit CallerBytes(std::string_view s)
        : data_(reinterpret_cast<const std::uint8_t*>(s.data())), size_(s.size()) {}

    constexpr std::size_t size() const { return size_; }
    constexpr std::uint8_t operator[](std::size_t i) const { return i < size_ ? data_[i] : 0; }
    // Copies count bytes from offset 0 into dst, zeros where the caller sent nothing.
    void copyTo(std::uint8_t* dst, std::size_t count) const {
        std::size_t have = count < size_ ? count : size_;
        if (have) std::memcpy(dst, data_, have);
        if (count > have) std::memset(dst + have, 0, count - have);
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

enum class DriverKind : std::uint8_t { Printer, Plotter };

// Which output channels the first parameter may name.
enum class ChannelRule : std::uint8_t {
    Lpt,        // LPT1-LPT3
    LptOrFile,  // LPT1-LPT3 or DATEI (psplot, hi80)
    Com,        // the PC's serial ports, dos::kSerialPorts (hpglplot)
    FileOnly,   // only DATEI (hpglfile)
};

// A driver's start-up result; filled before the vector is hooked, never changed after.
struct DriverSettings {
    std::uint8_t portIndex = 0;          // LPT: 0-2; hpglplot: the row of dos::kSerialPorts
    std::array<char, 6> channelName{};   // "LPT1".."LPT3", "COM1", "COM2", ..., "DATEI", NUL-ended
    std::uint8_t vectorNumber = 0;
    std::array<char, 3> vectorText{};    // two characters, NUL-ended

    std::string_view channel() const { return channelName.data(); }
    std::string_view vector() const { return vectorText.data(); }
    bool toFile() const { return channel() == "DATEI"; }
};

using Dispatcher = void (*)(RegisterFrame& regs, const CallerBytes& data);

// The third line of a banner: the frame's width in CP437 characters.
using BannerLine = std::array<char, 61>;

// A banner line made at compile time from its UTF-8 text; a text that is not exactly
// one line of the frame does not compile.
template <std::size_t N>
consteval BannerLine bannerLine(const char (&utf8)[N]) {
    BannerLine line{};
    std::string_view in(utf8, N - 1);
    std::size_t at = 0, n = 0;
    while (at < in.size()) {
        int b = text::unicodeToCp437(text::detail::decodeUtf8(in, at));
        if (b < 0 || n == line.size()) throw "a banner line is 61 characters of code page 437";
        line[n++] = static_cast<char>(b);
    }
    if (n != line.size()) throw "a banner line is 61 characters of code page 437";
    return line;
}

// The constant table of one driver program (one row of drivers/programs.h).
struct DriverTable {
    std::string_view name;         // program name, "pcl300"
    std::string_view dosName;      // its name in the distribution and in setup.cl, "PCL300.EXE"
    DriverKind kind;
    ChannelRule channels;
    BannerLine description;        // third banner line, CP437
    Dispatcher dispatch;
    // Called once after the vector test and before the vector is hooked (hpglplot
    // initialises its serial port here). May be null.
    void (*prepare)(const DriverSettings&) = nullptr;
    // Called after every call, once the dispatcher returned: pushes what the call
    // produced to its sink. May be null (the printer port is flushed by the core).
    void (*endOfCall)() = nullptr;
    // The fifth banner line up to the vector, when it is not the family's own
    // (kPrinterInterruptLine, kPlotterInterruptLine).
    std::string_view interruptLine = {};
};

// The settings of the running driver (valid once start-up parsed the command line).
const DriverSettings& settings();

// In-process callers (tests, benchmarks) set what start-up would have set.
void useSettings(const DriverSettings& s);

// Outcome of parsing the command line: ok, or a failure with its one German line
// (CP437; empty for the failures that end silently).
struct StartResult {
    bool ok = false;
    DriverSettings settings;
    std::string message;
};

// Parses the parameters (argv without the program name) exactly as the DOS driver did.
StartResult parseCommandLine(const DriverTable& driver, int count, const char* const* params);

// The six lines printed at a successful start, CP437, without line ends.
std::array<std::string, 6> bannerLines(const DriverTable& driver, const DriverSettings& s);

// The whole program: parse, test the vector, hook it, print the banner, stay
// resident. Returns the process exit code (always 0, as on DOS).
int driverMain(const DriverTable& driver, int argc, char** argv);

// One call as the interrupt entry makes it: dispatch, then the end-of-call step and
// the printer flush. Used by the resident loop and by in-process tests.
void serveCall(const DriverTable& driver, RegisterFrame& regs, const CallerBytes& data);

}  // namespace merida::driver
