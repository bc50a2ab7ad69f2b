// What a resident driver leaves on the PC for its user and for the tools, since a
// driver started from a script has no terminal to speak to: beside its vector a line
// saying what it is and where it prints ($MERIDA_PC/vectors/XX.info), and every failure
// line it would print, appended to $MERIDA_PC/drivers.log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace merida::dos {

// Who writes the failure lines of this process: the PC folder, the program's name and
// its vector. Called once at start-up; until then failure lines only go to the
// terminal.
void reportAs(const std::string& pc, std::string_view program, std::uint8_t vector);

// A failure line (UTF-8, without its line end). With show it goes to standard output
// (a resident driver keeps it only when that is a terminal); it is always appended to
// drivers.log as "2026-12-31 12:00:00 pcl300 79h: LINE". Never allocates, never writes
// through a link or into anything but a regular file.
void reportFailure(std::string_view line, bool show = true);

// The log of this PC.
std::string driversLog(const std::string& pc);

// What the program on a vector says of itself (UTF-8).
struct Resident {
    std::string program;  // "PCL300"
    std::string channel;  // "LPT1", "COM2", "DATEI"
    std::string sink;     // where the channel's bytes go: "/x/LPT1.PRN", "|lp -d Q", "/dev/ttyS0"
};

// Written by the driver after it hooked the vector and before it serves it.
void describeVector(const std::string& pc, std::uint8_t vector, const Resident& r);

// The driver serving the vector: false when the vector is free. A vector served by a
// program that left no description gives the process id as its program.
bool residentOn(const std::string& pc, std::uint8_t vector, Resident& out);

// "PCL300 auf LPT1 → /x/LPT1.PRN" ("Prozess 4711" for a program without a description)
std::string residentText(const Resident& r);

// Removes the description of a vector nobody serves any more.
void forgetVector(const std::string& pc, std::uint8_t vector);

}  // namespace merida::dos
