// Start-up and residency shared by all twelve drivers: the command line, the vector
// test, the banner, and the interrupt entry that hands every call to the driver's
// dispatcher.
#include "drivers/core/driver.h"

#include <cstdio>

#include "platform/bios/printer_port.h"
#include "platform/bios/uart.h"
#include "platform/dos/files.h"
#include "platform/dos/resident.h"
#include "platform/dos/serial_ports.h"
#include "platform/dos/settings.h"
#include "platform/text/cp437.h"

namespace merida::driver {
namespace {

DriverSettings gSettings;
const DriverTable* gDriver = nullptr;

constexpr auto kTooMany = "Unzulässige Anzahl von Parametern!"_cp;
constexpr auto kFirstBad = "Der 1.Parameter konnte nicht interpretiert werden!"_cp;
constexpr auto kFirstBadFile = "1.Parameter konnte nicht interpretiert werden!"_cp;
constexpr auto kNoSerial = "Dieser Treiber unterstützt keine serielle Ausgabe!"_cp;
constexpr auto kNoParallel = "Dieser Treiber unterstützt keine parallele Ausgabe!"_cp;
constexpr auto kNoFile = "Dieser Treiber unterstützt keine Datei-Ausgabe!"_cp;
constexpr auto kHexBad = "2.Parameter kann nicht als Hex-Zahl interpretiert werden!"_cp;
constexpr auto kHexBadFile = "2.Parameter konnte nicht als Hex-Zahl interpretiert werden!"_cp;

constexpr auto kFrameTop = "╔═══════════════════════════════════════════════════════════╗"_cp;
constexpr auto kFrameBottom = "╚═══════════════════════════════════════════════════════════╝"_cp;
constexpr auto kProduct = "║ MERIDA V 4.0  Linux-Ausgabe 1.0"_cp;
constexpr auto kBar = "║"_cp;
constexpr std::size_t kBannerWidth = 61;

void setChannel(DriverSettings& s, std::string_view name) {
    s.channelName = {};
    for (std::size_t k = 0; k < name.size() && k < 5; ++k) s.channelName[k] = name[k];
}

bool isHpglFile(const DriverTable& driver) { return driver.channels == ChannelRule::FileOnly; }

// Parameter 1, upper-cased as a whole. False ends the program (message may be empty).
bool parseChannel(const DriverTable& driver, std::string param, DriverSettings& s, std::string& message) {
    for (char& c : param) c = text::asciiUpper(c);
    std::string_view p = param;
    auto starts = [&](std::string_view w) { return p.substr(0, w.size()) == w; };
    switch (driver.channels) {
    case ChannelRule::FileOnly:
        if (p == "DATEI") {
            setChannel(s, "DATEI");
            return true;
        }
        message = kFirstBadFile;
        return false;
    case ChannelRule::Com:
        if (starts("COM")) {
            // COM and the port's digit, anything after it ignored; a port the PC lacks ends silently
            const dos::SerialPort* port = dos::serialPort(p.substr(0, 4));
            if (!port) return false;
            s.portIndex = static_cast<std::uint8_t>(port - dos::kSerialPorts);
            setChannel(s, port->name);
            return true;
        }
        message = starts("LPT") ? std::string(kNoParallel) : starts("DATEI") ? std::string(kNoFile) : std::string(kFirstBad);
        return false;
    case ChannelRule::Lpt:
    case ChannelRule::LptOrFile:
        if (starts("LPT")) {
            if (p.size() < 4 || p[3] < '1' || p[3] > '3') return false;
            s.portIndex = static_cast<std::uint8_t>(p[3] - '1');
            setChannel(s, p.substr(0, 4));
            return true;
        }
        if (starts("COM")) {
            message = kNoSerial;
            return false;
        }
        if (starts("DATEI")) {
            if (driver.channels == ChannelRule::LptOrFile) {
                setChannel(s, "DATEI");
                return true;
            }
            message = kNoFile;
            return false;
        }
        message = kFirstBad;
        return false;
    }
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether the current caller is in the middle of a job: a printer page or text run
// (functions 1 or 7 up to 3 or 10), a plotter drawing ('d' or 'i' up to 'h'). While
// another caller waits, the transport lets a caller keep the driver idle longer inside
// a job than between jobs (see dos/interrupts.h).
bool gJobOpen = false;

void trackJob(const DriverTable& driver, const RegisterFrame& call, const CallerBytes& data) {
    if (driver.kind == DriverKind::Printer) {
        if (call.ax == 1 || call.ax == 7) gJobOpen = true;
        else if (call.ax == 3 || call.ax == 10) gJobOpen = false;
        return;
    }
    char letter = call.cx > 0 ? static_cast<char>(data[0]) : 0;
    if (letter == 'd' || letter == 'i') gJobOpen = true;
    else if (letter == 'h') gJobOpen = false;
}

bool jobOpen() { return gJobOpen; }
void connectionEnded() { gJobOpen = false; }

// The interrupt entry of the resident driver; the transport flushes the ports before
// the reply leaves.
void entry(RegisterFrame& regs, const std::uint8_t* data, std::size_t size) {
    CallerBytes bytes(data, size);
    trackJob(*gDriver, regs, bytes);
    gDriver->dispatch(regs, bytes);
    if (gDriver->endOfCall) gDriver->endOfCall();
}

void prepareThunk(void* context) {
    const auto* driver = static_cast<const DriverTable*>(context);
    if (driver->prepare) driver->prepare(gSettings);
}

// What the driver is and where its channel's bytes go.
dos::Resident resident(const DriverTable& driver, const DriverSettings& s) {
    dos::Resident r{std::string(driver.name), std::string(s.channel()), ""};
    for (char& c : r.program) c = text::asciiUpper(c);
    r.sink = s.toFile()                             ? "die Dateien, die der Befehl d nennt"
             : driver.channels == ChannelRule::Com ? bios::serialDevice(s.portIndex)
                                                   : bios::printerSinkName(s.portIndex);
    return r;
}

void printLine(std::string_view cp437) {
    std::string out = text::toUtf8(cp437);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

const DriverSettings& settings() { return gSettings; }

void useSettings(const DriverSettings& s) { gSettings = s; }

StartResult parseCommandLine(const DriverTable& driver, int count, const char* const* params) {
    StartResult r;
    DriverSettings& s = r.settings;
    bool plotter = driver.kind == DriverKind::Plotter;
    s.vectorNumber = plotter ? 0x78 : 0x79;
    s.vectorText = plotter ? std::array<char, 3>{'7', '8', 0} : std::array<char, 3>{'7', '9', 0};
    // hpglplot: the first serial port (COM1) is preselected, and its row selects its
    // registers, so the port the banner names is the port that gets the bytes.
    s.portIndex = 0;
    setChannel(s, driver.channels == ChannelRule::Com        ? dos::kSerialPorts[0].name
                  : driver.channels == ChannelRule::FileOnly ? "DATEI"
                                                             : "LPT1");
    if (count > 2) {
        r.message = kTooMany;
        return r;
    }
    if (count >= 1 && !parseChannel(driver, params[0], s, r.message)) return r;
    if (count == 2) {
        std::string_view v = params[1];
        int hi = v.size() > 0 ? hexDigit(v[0]) : -1;
        int lo = v.size() > 1 ? hexDigit(v[1]) : -1;
        if (hi < 0 || lo < 0) {
            s.vectorNumber = 0;
            r.message = isHpglFile(driver) ? std::string(kHexBadFile) : std::string(kHexBad);
            return r;
        }
        s.vectorNumber = static_cast<std::uint8_t>(16 * hi + lo);
        s.vectorText = {v[0], v[1], 0};
    }
    r.ok = true;
    return r;
}

std::array<std::string, 6> bannerLines(const DriverTable& driver, const DriverSettings& s) {
    std::string product(kProduct);
    product.append(kBannerWidth - 1 - product.size(), ' ');
    product += kBar;
    std::string installed(!driver.interruptLine.empty()        ? driver.interruptLine
                          : driver.kind == DriverKind::Printer ? kPrinterInterruptLine
                                                               : kPlotterInterruptLine);
    installed += s.vector();
    installed += "H installiert ***";
    std::string output = s.toFile() ? std::string("*** Ausgabe erfolgt in eine Datei ***")
                                    : "*** Ausgabe erfolgt auf: " + std::string(s.channel()) + " ***";
    std::string description(driver.description.data(), driver.description.size());
    return {std::string(kFrameTop), product, description, std::string(kFrameBottom), installed, output};
}

void serveCall(const DriverTable& driver, RegisterFrame& regs, const CallerBytes& data) {
    driver.dispatch(regs, data);
    if (driver.endOfCall) driver.endOfCall();
    bios::printerFlush();
}

// "--help": the command line in a few lines (it names no channel, so it takes nothing
// from the DOS parameters).
static void usage(const DriverTable& driver) {
    // "COM1 oder COM2 (ohne Angabe COM1)": the PC's serial ports
    std::string com;
    for (const dos::SerialPort& p : dos::kSerialPorts)
        com.append(com.empty() ? "" : &p == std::end(dos::kSerialPorts) - 1 ? " oder " : ", ").append(p.name);
    com.append(" (ohne Angabe ").append(dos::kSerialPorts[0].name).append(")");
    const char* channels = driver.channels == ChannelRule::Lpt         ? "LPT1, LPT2 oder LPT3 (ohne Angabe LPT1)"
                           : driver.channels == ChannelRule::LptOrFile ? "LPT1, LPT2, LPT3 oder DATEI (ohne Angabe LPT1)"
                           : driver.channels == ChannelRule::Com       ? com.c_str()
                                                                       : "DATEI (die einzige Ausgabe)";
    std::printf("Aufruf: %.*s [KANAL [VEKTOR]]\n  KANAL   %s\n"
                "  VEKTOR  der Interrupt-Vektor, zwei Hex-Ziffern 0-9 A-F (ohne Angabe %s)\n"
                "Der Treiber bleibt geladen, bis entlade ihn beendet.\n",
                static_cast<int>(driver.name.size()), driver.name.data(), channels,
                driver.kind == DriverKind::Printer ? "79" : "78");
}

int driverMain(const DriverTable& driver, int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        usage(driver);
        return 0;
    }
    // A port's or a plot file's host file at its size limit is a write error of that
    // port or file, never the end of the resident driver.
    dos::ignoreFileSizeSignal();
    dos::loadSettings();
    StartResult r = parseCommandLine(driver, argc - 1, argv + 1);
    if (!r.ok) {
        if (!r.message.empty()) printLine(r.message);
        return 0;
    }
    gSettings = r.settings;
    gDriver = &driver;

    std::string error;
    std::string pc = dos::pcFolder(error);
    if (pc.empty()) {
        printLine(text::fromUtf8(error));
        return 0;
    }
    dos::HookedVector hooked;
    switch (dos::hookVector(pc, gSettings.vectorNumber, prepareThunk, const_cast<DriverTable*>(&driver),
                            hooked, error)) {
    case dos::HookResult::InUse:
        return 0;
    case dos::HookResult::Failed:
        printLine(text::fromUtf8(error));
        return 0;
    case dos::HookResult::Hooked:
        break;
    }
    // What the tools show of us (entlade -l, merida at a busy vector), and where our
    // failure lines and lost jobs go, since a driver started from a script has no terminal.
    bios::printerUsePc(pc);
    dos::reportAs(pc, driver.name, gSettings.vectorNumber);
    dos::describeVector(pc, gSettings.vectorNumber, resident(driver, gSettings));
    for (const std::string& line : bannerLines(driver, gSettings)) printLine(line);
    dos::stayResident(hooked);
    dos::serveVector(hooked, entry, dos::ServeHooks{bios::printerFlush, jobOpen, connectionEnded},
                     dos::settingSeconds("CALLER_HOLD") * 1000);
}

}  // namespace merida::driver
