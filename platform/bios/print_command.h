// A printer port whose sink is a command ("|lp -d QUEUE -o raw"): the command is
// started with /bin/sh -c when a job's first byte goes out, gets the job's bytes on
// its standard input, and sees the end of its input when the job ends, so a spooler
// gets one job per page or drawing. The port (printer_port.cpp) decides when a job
// ends; this room only runs the command, keeps the end of its standard error (its last
// line says why it failed), and tells whether it did its work.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace merida::bios {

// How long a command may leave its input unread before the job counts as failed (as
// long as a port waits for any sink that stopped taking bytes), so a command that
// hangs never hangs the driver.
inline constexpr int kCommandStallMs = 2000;
// The longest the end of a job waits for the command to exit (a spooler hands the job
// on after its input ends); a command still running then is killed and fails.
inline constexpr int kCommandExitMaxS = 10;

struct PrintCommand {
    pid_t pid = -1;
    int fd = -1;          // the write end of the command's standard input
    int errorFd = -1;     // the read end of its standard error
    bool failed = false;  // the job lost bytes: the command could not be started, exited early, stalled
    bool stalled = false; // it took no byte for kCommandStallMs and was ended
    // The end of what it wrote to its standard error: its last line says why it failed.
    char errors[1024] = {};
    std::size_t errorsUsed = 0;
};

// How a command's job ended.
struct CommandEnd {
    int exitCode = -1;        // its exit status, 128 + signal, or -1 when it could not be started
    bool stalled = false;     // ended by us: it took no byte for kCommandStallMs
    bool late = false;        // ended by us: still running exitWaitS after its input ended
    char lastError[256] = {}; // the last line it wrote to its standard error (UTF-8 as it came), or empty
};

// Starts the command (the text after '|'). False when it cannot be started.
bool commandStart(PrintCommand& c, const char* command);

// Writes n bytes to the command; false (and c.failed) when it does not take them.
bool commandWrite(PrintCommand& c, const std::uint8_t* bytes, std::size_t n);

// Closes the command's input and waits up to exitWaitS seconds for it to exit. True
// when the whole job was taken and the command exited with status 0; the command is
// gone afterwards, and `end` says how it ended.
bool commandFinish(PrintCommand& c, int exitWaitS, CommandEnd& end);

}  // namespace merida::bios
