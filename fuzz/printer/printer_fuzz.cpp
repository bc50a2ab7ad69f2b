// Fuzzes the printer dispatchers: the input picks a driver and is then read as a run of
// calls (AX, CX, bytes at DS:SI). A call may write only CX and DX, and only for the
// functions that answer; anything else, or any memory error, stops the fuzzer.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "drivers/programs.h"
#include "platform/bios/printer_port.h"

namespace {

using merida::driver::CallerBytes;
using merida::driver::DriverTable;
using merida::driver::RegisterFrame;

// Every printer driver of the table of driver programs.
const std::vector<const DriverTable*> kDrivers = merida::driver::programsOf(merida::driver::DriverKind::Printer);

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("MERIDA_LPT1", "/dev/null", 1);
    setenv("MERIDA_LPT2", "/dev/null", 1);
    setenv("MERIDA_LPT3", "/dev/null", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const DriverTable& d = *kDrivers[data[0] % kDrivers.size()];
    const char* ports[] = {"LPT1", "LPT2", "LPT3"};
    merida::driver::useSettings(merida::driver::parseCommandLine(d, 1, &ports[data[1] % 3]).settings);
    std::size_t at = 2;
    while (at + 6 <= size) {
        // Mostly the functions 0-15, now and then any 16-bit code.
        std::uint16_t ax = data[at] & 0x80 ? static_cast<std::uint16_t>(data[at] | data[at + 1] << 8) : data[at] & 0x0F;
        std::uint16_t cx = static_cast<std::uint16_t>(data[at + 2] | data[at + 3] << 8);
        std::size_t sent = static_cast<std::size_t>(data[at + 4] | data[at + 5] << 8);
        at += 6;
        if (sent > size - at) sent = size - at;
        RegisterFrame r{ax, 0x1234, cx, 0x5678, 0x9ABC, 0xDEF0, 0x1111, 0x2222, 0x3333};
        const RegisterFrame before = r;
        merida::driver::serveCall(d, r, CallerBytes(data + at, sent));
        at += sent;
        bool answers = ax == 0 || ax == 4 || ax == 5;
        check(r.ax == before.ax && r.bx == before.bx && r.si == before.si && r.di == before.di &&
              r.ds == before.ds && r.es == before.es && r.bp == before.bp);
        if (!answers) check(r.cx == before.cx && r.dx == before.dx);
    }
    return 0;
}
