// Plotter calls per second: in-process through the driver core's serveCall (a mixed
// drawing, and the chord-polygon circles of hpglfile on their own), and through the
// vectors of a resident hpglhl8 and hpglfile, with a bare Unix-socket round trip of
// the same size beside them. Run: build/bin/plotter_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "drivers/programs.h"
#include "platform/bios/printer_port.h"
#include "platform/dos/interrupts.h"

namespace {

using merida::driver::CallerBytes;
using merida::driver::DriverTable;
using merida::driver::RegisterFrame;

// A drawing as the CAD program sends it: mostly moves and lines, some pens, line
// types, circles, arcs and labels.
constexpr std::array<std::string_view, 16> kMixed = {
    "m1000,2000", "l3000,2000", "l3000,4000", "l1000,4000", "l1000,2000", "s2",         "p 3",
    "m5000,5000", "l6000,5100", "k4000,3000,300",  "b4000,3000,500,0,900",  "l7000,5200", "s0",
    "t100,200,MERIDA", "m0,0",  "l10000,7000"};

std::filesystem::path gDir;

void privatePc() {
    if (!gDir.empty()) return;
    char tmpl[] = "/tmp/merida-plotter-bench-XXXXXX";
    gDir = mkdtemp(tmpl);
    std::atexit([] {  // the drawings of the run are many megabytes
        std::error_code ec;
        std::filesystem::remove_all(gDir, ec);
    });
    std::filesystem::create_directories(gDir / "pc");
    std::filesystem::permissions(gDir / "pc", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(gDir / "c");
    setenv("MERIDA_PC", (gDir / "pc").c_str(), 1);
    setenv("MERIDA_DRIVE_C", (gDir / "c").c_str(), 1);
    setenv("MERIDA_LPT1", "/dev/null", 1);
}

void load(const DriverTable& program, const char* channel) {
    privatePc();
    merida::bios::printerReset();
    const char* params[] = {channel};
    auto r = merida::driver::parseCommandLine(program, 1, params);
    program.prepare(r.settings);
}

void serve(const DriverTable& program, std::string_view text) {
    RegisterFrame r;
    r.cx = static_cast<std::uint16_t>(text.size());
    merida::driver::serveCall(program, r, CallerBytes(text));
    benchmark::DoNotOptimize(r);
}

void BM_InProcessMixed_hpglhl8(benchmark::State& state) {
    load(merida::driver::program("hpglhl8"), "LPT1");
    std::size_t k = 0;
    for (auto _ : state) serve(merida::driver::program("hpglhl8"), kMixed[k++ % kMixed.size()]);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_InProcessMixed_hpglhl8);

void BM_InProcessMixed_psplotFile(benchmark::State& state) {
    load(merida::driver::program("psplot"), "DATEI");
    serve(merida::driver::program("psplot"), "dC:\\BENCH");
    std::size_t k = 0;
    for (auto _ : state) serve(merida::driver::program("psplot"), kMixed[k++ % kMixed.size()]);
    serve(merida::driver::program("psplot"), "h");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_InProcessMixed_psplotFile);

// One circle of hpglfile: 25 lines at radius 100, 73 lines at radius 2500.
void BM_HpglfileCircle(benchmark::State& state) {
    load(merida::driver::program("hpglfile"), "DATEI");
    serve(merida::driver::program("hpglfile"), "dC:\\KREISE");
    std::string circle = "k5000,4000," + std::to_string(state.range(0));
    for (auto _ : state) serve(merida::driver::program("hpglfile"), circle);
    serve(merida::driver::program("hpglfile"), "h");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_HpglfileCircle)->Arg(100)->Arg(2500);

// Through the vector: a resident driver started as the batch file would, then the
// calls of `first` once and `each` round and round over one connection.
void throughTheVector(benchmark::State& state, const char* program, const char* channel,
                      std::string_view first, const std::string_view* each, std::size_t count) {
    privatePc();
    std::string start = std::string(MERIDA_BIN_DIR) + "/" + program + " " + channel + " 78 >/dev/null";
    if (std::system(start.c_str()) != 0) {
        state.SkipWithError("the driver did not start");
        return;
    }
    merida::dos::InterruptLine line;
    std::string error;
    if (!line.open((gDir / "pc").string(), 0x78, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto call = [&](std::string_view t) {
        RegisterFrame r;
        r.cx = static_cast<std::uint16_t>(t.size());
        line.call(r, t.data(), t.size(), error);
    };
    if (!first.empty()) call(first);
    std::size_t k = 0;
    for (auto _ : state) call(each[k++ % count]);
    call("h");
    line.close();
    std::string unload = std::string(MERIDA_BIN_DIR) + "/entlade >/dev/null";
    if (std::system(unload.c_str()) != 0) state.SkipWithError("entlade failed");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_VectorMixed_hpglhl8(benchmark::State& state) {
    throughTheVector(state, "hpglhl8", "LPT1", "", kMixed.data(), kMixed.size());
}
BENCHMARK(BM_VectorMixed_hpglhl8)->UseRealTime();

// The circle of radius 100 (25 lines into the file) through the vector.
void BM_VectorHpglfileCircle(benchmark::State& state) {
    constexpr std::string_view kCircle[] = {"k5000,4000,100"};
    throughTheVector(state, "hpglfile", "DATEI", "dC:\\KREISE", kCircle, 1);
}
BENCHMARK(BM_VectorHpglfileCircle)->UseRealTime();

// The same traffic with nothing behind it: a 22-byte header and the command text out,
// 18 bytes of registers back, over a Unix stream socket to another process.
void BM_BareSocketRoundTrip(benchmark::State& state) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) {
        state.SkipWithError("socketpair");
        return;
    }
    pid_t pid = fork();
    if (pid == 0) {
        ::close(sv[0]);
        std::uint8_t head[22], data[80], reply[18]{};
        for (;;) {
            if (::read(sv[1], head, sizeof head) != sizeof head) _exit(0);
            std::size_t n = head[18];
            if (n && ::read(sv[1], data, n) != static_cast<ssize_t>(n)) _exit(0);
            if (::write(sv[1], reply, sizeof reply) != sizeof reply) _exit(0);
        }
    }
    ::close(sv[1]);
    std::size_t k = 0;
    for (auto _ : state) {
        std::string_view t = kMixed[k++ % kMixed.size()];
        std::uint8_t head[22]{};
        head[18] = static_cast<std::uint8_t>(t.size());
        std::uint8_t out[22 + 80];
        std::copy(head, head + 22, out);
        std::copy(t.begin(), t.end(), out + 22);
        std::uint8_t reply[18];
        if (::write(sv[0], out, 22 + t.size()) < 0 || ::read(sv[0], reply, sizeof reply) != sizeof reply) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    ::close(sv[0]);
    waitpid(pid, nullptr, 0);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_BareSocketRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
