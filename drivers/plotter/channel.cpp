// The plotter channels. One driver process has exactly one sink, chosen at start-up;
// its state (the ready flag, the XOFF flag, the output file) lives here as static
// storage and follows the calls.
#include "drivers/plotter/channel.h"

#include <array>
#include <cstdio>

#include "platform/bios/printer_port.h"
#include "platform/bios/uart.h"
#include "platform/dos/files.h"
#include "platform/dos/serial_ports.h"
#include "platform/dos/resident.h"

namespace merida::plotter {

namespace {

enum class Resolved : std::uint8_t { Printer, GatedPrinter, Serial, File };

struct OutputFile {
    dos::Handle handle = 0;
    bool handleOpen = false;     // the DOS file is open now
    bool open = false;           // the open flag: 'd' succeeded (stays set after the close)
    bool closeAfterSend = false; // set by 'h', cleared by 'd'
    std::array<std::uint8_t, 128> buffer{};
    std::size_t buffered = 0;
};

struct ChannelState {
    Resolved sink = Resolved::Printer;
    std::uint8_t port = 0;
    bool printerReady = false;   // hpgllj: decided at 'i'
    std::uint16_t serialBase = dos::kSerialPorts[0].base;
    bool stopped = false;        // hpglplot: XOFF received
    OutputFile file;
};

ChannelState gChannel;

// The BEL of a not-ready printer or a file that could not be created. The console
// stream was set up by the banner, so this writes without allocating.
void ringBell() {
    std::fputc('\a', stdout);
    std::fflush(stdout);
}

void flushFile() {
    OutputFile& f = gChannel.file;
    if (f.buffered == 0) return;
    std::size_t written = 0;
    dos::writeFile(f.handle, f.buffer.data(), f.buffered, written);  // errors are not reported
    f.buffered = 0;
}

void closeFile() {
    OutputFile& f = gChannel.file;
    if (!f.handleOpen) return;
    flushFile();
    dos::closeFile(f.handle);
    f.handleOpen = false;
}

void fileWriteByte(std::uint8_t b) {
    OutputFile& f = gChannel.file;
    f.buffer[f.buffered++] = b;
    if (f.buffered == f.buffer.size()) flushFile();
}

void send(std::string_view line) {
    switch (gChannel.sink) {
    case Resolved::GatedPrinter:
        if (!gChannel.printerReady) break;
        [[fallthrough]];
    case Resolved::Printer:
        for (char c : line) bios::printerSend(gChannel.port, static_cast<std::uint8_t>(c));
        break;
    case Resolved::Serial:
        for (char c : line) serialSendByte(static_cast<std::uint8_t>(c));
        break;
    case Resolved::File:
        if (gChannel.file.open && gChannel.file.handleOpen)
            for (char c : line) fileWriteByte(static_cast<std::uint8_t>(c));
        break;
    }
    if (gChannel.file.closeAfterSend) closeFile();
}

bool openFile(std::string_view name, bool bellOnFailure) {
    OutputFile& f = gChannel.file;
    closeFile();  // a drawing left open is completed, not lost
    f.closeAfterSend = false;
    f.buffered = 0;
    int err = dos::createFile(name, f.handle);
    f.open = err == 0;
    f.handleOpen = f.open;
    if (!f.open && bellOnFailure) {
        ringBell();
        char line[160];
        std::snprintf(line, sizeof line, "%.*s kann nicht angelegt werden (DOS-Fehler %d)",
                      static_cast<int>(name.size() < 100 ? name.size() : 100), name.data(), err);
        dos::reportFailure(line, false);  // the terminal got its bell
    }
    return f.open;
}

void drawingStarts() {
    if (gChannel.sink == Resolved::GatedPrinter) {
        char why[600];  // a failure line names a sink, up to a few hundred characters
        std::uint8_t status = bios::printerStatus(gChannel.port, why, sizeof why);
        gChannel.printerReady = bios::printerReady(status);
        if (!gChannel.printerReady) {
            ringBell();
            char line[720];
            std::snprintf(line, sizeof line, "LPT%d ist nicht bereit (Status %02Xh%s%s), die Zeichnung wird verworfen",
                          gChannel.port + 1, status, why[0] ? ": " : "", why);
            dos::reportFailure(line, false);  // the terminal got its bell
        }
    }
    gChannel.stopped = false;
}

void drawingEnds() {
    gChannel.file.closeAfterSend = true;
    // A print command on the port gets the drawing as one job.
    if (gChannel.sink == Resolved::Printer || gChannel.sink == Resolved::GatedPrinter) bios::printerEndJob(gChannel.port);
}

}  // namespace

void serialSelect(std::uint8_t port) {
    if (port < std::size(dos::kSerialPorts)) gChannel.serialBase = dos::kSerialPorts[port].base;
}

void serialInitialise() {
    std::uint16_t b = gChannel.serialBase;
    // 9600 baud through the divisor latch, no interrupts, 7 data bits, even parity,
    // 1 stop bit, DTR and RTS off
    bios::portOut(b + bios::kUartLineControl, bios::kLineControlDlab);
    bios::portOut(b + bios::kUartData, bios::kDivisor9600);
    bios::portOut(b + bios::kUartInterruptEnable, 0x00);
    bios::portOut(b + bios::kUartLineControl, 0x00);
    bios::portOut(b + bios::kUartInterruptEnable, 0x00);
    bios::portOut(b + bios::kUartLineControl,
                  bios::kLineControlSevenBits | bios::kLineControlParity | bios::kLineControlEvenParity);
    bios::portOut(b + bios::kUartModemControl, 0x00);
}

void serialSendByte(std::uint8_t byte) {
    std::uint16_t b = gChannel.serialBase;
    for (;;) {
        if (bios::portIn(b + bios::kUartLineStatus) & bios::kLineStatusDataReady) {
            std::uint8_t got = bios::portIn(b + bios::kUartData);
            if (got == bios::kXoff) gChannel.stopped = true;
            else if (got == bios::kXon) gChannel.stopped = false;
        }
        bool ready = bios::portIn(b + bios::kUartLineStatus) & bios::kLineStatusTransmitEmpty;
        if (ready && !gChannel.stopped) break;
    }
    bios::portOut(b + bios::kUartData, byte);
}

void bindChannel(const PlotterModel& model, const driver::DriverSettings& settings) {
    closeFile();
    gChannel = ChannelState{};
    gChannel.port = settings.portIndex;
    switch (model.sink) {
    case Sink::Printer: gChannel.sink = Resolved::Printer; break;
    case Sink::GatedPrinter: gChannel.sink = Resolved::GatedPrinter; break;
    case Sink::Serial:
        gChannel.sink = Resolved::Serial;
        serialSelect(settings.portIndex);
        break;
    case Sink::File: gChannel.sink = Resolved::File; break;
    case Sink::FileOrPrinter: gChannel.sink = settings.toFile() ? Resolved::File : Resolved::Printer; break;
    }
    bindPlotter(ChannelOps{send, openFile, drawingStarts, drawingEnds}, settings);
}

}  // namespace merida::plotter
