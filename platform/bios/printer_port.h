// The PC's parallel printer ports LPT1-LPT3, as the BIOS printer service offered
// them: send one byte, read the status. A port's host sink is the setting LPTn (a device,
// a FIFO, a regular file, appended, or "|command", a print command fed one job at a
// time), by default LPTn.PRN in the folder where the program started. Bytes of one
// call are collected and reach the sink at flush. A port never blocks: a sink that
// cannot be opened at once (a FIFO nobody reads) is a printer that is off, one that
// takes no byte for 2 s has timed out; their bytes are lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace merida::bios {

// Status bits as the BIOS reports them in AH.
inline constexpr std::uint8_t kPrinterNotBusy = 0x80;
inline constexpr std::uint8_t kPrinterPaperOut = 0x20;
inline constexpr std::uint8_t kPrinterSelected = 0x10;
inline constexpr std::uint8_t kPrinterReady = 0x90;      // not busy, selected
inline constexpr std::uint8_t kPrinterTimeout = 0x01;

// The room of a port's failure line, its end included: a lost job's line is read back
// from the PC to at most one byte less.
inline constexpr std::size_t kFailureLineRoom = 4500;

// Function 00h: send a byte to printer port (0 = LPT1). Failures are the BIOS's
// business; the byte is lost and nothing is reported.
void printerSend(std::uint8_t port, std::uint8_t byte);

// A counted text, byte by byte as function 00h would send it.
void printerSendText(std::uint8_t port, const std::uint8_t* bytes, std::size_t n);

// Function 02h: the status byte of the port: ready (90h) when the sink opens and can
// take a byte now, busy (10h) when it cannot take one now, time-out (01h) when it does
// not open; a Linux parallel-port device reports its own lines. A port that lost a
// job (its print command failed) answers time-out once, and why gets the failure line
// (UTF-8) when room is given; so does a sink that does not open for a fault of its
// setting (a file in a folder that is not there), not a printer that is off (a FIFO
// nobody reads). why is empty for any other answer. The first send to such a sink
// says the same line once (terminal and drivers' log).
std::uint8_t printerStatus(std::uint8_t port, char* why = nullptr, std::size_t room = 0);

// Whether a status byte says ready: not busy, selected, paper present (the time-out
// and I/O-error bits are not looked at).
constexpr bool printerReady(std::uint8_t status) {
    return (status & (kPrinterNotBusy | kPrinterPaperOut | kPrinterSelected)) == kPrinterReady;
}

// The PC whose ports these are: a lost job is then kept on the PC ($MERIDA_PC/ports/
// LPTn) until a status query of any process takes it, so the program that printed
// learns it from the port as on the PC, not only the driver that lost it.
void printerUsePc(const std::string& pc);

// The port's sink as resolved from MERIDA_LPTn: a path, or "|command".
const char* printerSinkName(std::uint8_t port);

// Writes what was sent since the last flush to the sinks. The driver core calls it
// at the end of every call.
void printerFlush();

// The end of a print job (a page, a text page, a drawing). A port whose sink is a
// command ("|lp -d QUEUE -o raw") sends the job at the next flush and then closes
// the command's input, so the spooler gets one job; for other sinks nothing changes.
// Without it a job ends LPT_IDLE seconds (default 10) after its last byte.
void printerEndJob(std::uint8_t port);

// Forgets the sinks and closes them, so the next send looks at the setting LPTn again.
// For tests that point the ports at fresh files.
void printerReset();

}  // namespace merida::bios
