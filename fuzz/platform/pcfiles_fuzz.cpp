// Fuzzes the readers of the files a driver leaves on the PC for the others: the input
// is written as the description beside vector 79h ($MERIDA_PC/vectors/79.info, which
// entlade -l and merida show) and as the lost job of port LPT1 ($MERIDA_PC/ports/LPT1,
// which the next status query of any process takes). The vector is held by this
// process, so its description is read. The description gives three fields without a
// line end, or names the process; the lost job is answered once as time-out with the
// file's text up to its first NUL as the reason (cut to the room given), the file is
// taken, and the next query finds the port ready again.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/bios/printer_port.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/resident.h"
#include "platform/text/cp437.h"
#include "fuzz/scratch.h"

namespace {

using merida::fuzz::check;

std::string gPc;
int gVector = -1;

void put(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr && (size == 0 || std::fwrite(data, 1, size, f) == size));
    std::fclose(f);
}

void checkDescription(const std::uint8_t* data, std::size_t size) {
    put(merida::dos::vectorPath(gPc, 0x79) + ".info", data, size);
    merida::dos::Resident r;
    check(merida::dos::residentOn(gPc, 0x79, r));
    merida::fuzz::dropCallers(gVector);
    // the fields as the driver writes them begin the file, or the process is named
    std::string line = r.program + "\t" + r.channel + "\t" + r.sink + "\n";
    std::string_view text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 8192));
    if (r.channel.empty() && r.sink.empty() && r.program == "Prozess " + std::to_string(getpid())) return;
    check(text.starts_with(line) && r.program.find('\t') == std::string::npos &&
          r.channel.find('\t') == std::string::npos && line.find('\n') == line.size() - 1);
}

void checkLostJob(const std::uint8_t* data, std::size_t size) {
    std::string lost = gPc + "/ports/LPT1";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    // the rooms of the plotter driver's and the CAD stand-in's questions, and one beyond
    // what the reader takes of the file
    constexpr std::size_t kBeyond = merida::bios::kFailureLineRoom + 100;
    for (std::size_t room : {std::size_t{200}, std::size_t{4300}, kBeyond}) {
        char why[kBeyond];
        std::memset(why, 'x', sizeof why);
        put(lost, data, size);
        check(merida::bios::printerStatus(0, why, room) == merida::bios::kPrinterTimeout);
        std::size_t n = std::strlen(why);
        check(n < room && std::string_view(why, n) == text.substr(0, n));
        check(n == std::min({text.size(), room - 1, merida::bios::kFailureLineRoom - 1}));
        struct stat st {};
        check(lstat(lost.c_str(), &st) != 0);
        merida::text::fromUtf8(why);
        check(merida::bios::printerStatus(0, why, room) == merida::bios::kPrinterReady && why[0] == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = merida::fuzz::scratchFolder("pcfiles_fuzz");
    gPc = dir + "/pc";
    check(mkdir(gPc.c_str(), 0700) == 0 && mkdir((gPc + "/vectors").c_str(), 0700) == 0);
    setenv("MERIDA_CONF", "/dev/null", 1);
    setenv("MERIDA_PC", gPc.c_str(), 1);
    setenv("MERIDA_LPT1", (dir + "/LPT1.PRN").c_str(), 1);
    gVector = merida::fuzz::holdVector(gPc, 0x79);
    merida::bios::printerUsePc(gPc);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkDescription(data, size);
    checkLostJob(data, size);
    return 0;
}
