// A full page through each printer dispatcher in-process, beside a memcpy of the same
// number of output bytes. The port's sink is /dev/null, so the figure is the driver's
// own work plus the port buffer. Also the CAD stand-in's building of its sample page at
// the pcl300 size, the part of its page that is no call.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

#include "drivers/programs.h"
#include "platform/bios/printer_port.h"
#include "tools/mr40/muster.h"

namespace {

using merida::driver::CallerBytes;
using merida::driver::DriverTable;
using merida::driver::RegisterFrame;

struct Model {
    const DriverTable* d;
    int width, rows;
    std::size_t outputBytes;
};

// A page of every printer of the table: its size as function 5 reports it, and the
// bytes one page sends, counted once in a file (the output has the same length for
// every page of a driver).
std::vector<Model> measure() {
    char path[] = "/tmp/merida-page-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    setenv("MERIDA_LPT1", path, 1);
    std::vector<Model> models;
    for (const DriverTable* d : merida::driver::programsOf(merida::driver::DriverKind::Printer)) {
        merida::bios::printerReset();
        const char* lpt1[] = {"LPT1"};
        merida::driver::useSettings(merida::driver::parseCommandLine(*d, 1, lpt1).settings);
        if (truncate(path, 0) != 0) return {};
        RegisterFrame size{.ax = 5};
        merida::driver::serveCall(*d, size, {});
        Model m{d, size.dx + 1, size.cx, 0};
        std::vector<std::uint8_t> white(static_cast<std::size_t>(m.width));
        for (std::uint16_t ax : {4, 1}) {
            RegisterFrame r{.ax = ax};
            merida::driver::serveCall(*d, r, {});
        }
        for (int b = 0; b < m.rows / 8; ++b) {
            RegisterFrame next{.ax = 6}, band{.ax = 2, .cx = static_cast<std::uint16_t>(m.width)};
            merida::driver::serveCall(*d, next, {});
            merida::driver::serveCall(*d, band, CallerBytes(white.data(), white.size()));
        }
        RegisterFrame end{.ax = 3};
        merida::driver::serveCall(*d, end, {});
        struct stat st {};
        m.outputBytes = stat(path, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
        models.push_back(m);
    }
    unlink(path);
    return models;
}

const std::vector<Model> kModels = measure();
const int kLast = static_cast<int>(merida::driver::programsOf(merida::driver::DriverKind::Printer).size()) - 1;

void setUp() {
    static bool done = false;
    if (done) return;
    setenv("MERIDA_LPT1", "/dev/null", 1);
    merida::bios::printerReset();
    const char* lpt1[] = {"LPT1"};
    merida::driver::useSettings(merida::driver::parseCommandLine(*kModels[0].d, 1, lpt1).settings);
    done = true;
}

// A whole call as the resident driver makes it: dispatch, then the port's bytes are
// written to the sink (one write per call).
void call(const DriverTable& d, std::uint16_t ax, const CallerBytes& data = {}, std::uint16_t cx = 0) {
    RegisterFrame r{.ax = ax, .cx = cx};
    merida::driver::serveCall(d, r, data);
}

// The dispatcher's own work: the port is written out once per page instead.
void dispatchOnly(const DriverTable& d, std::uint16_t ax, const CallerBytes& data = {}, std::uint16_t cx = 0) {
    RegisterFrame r{.ax = ax, .cx = cx};
    d.dispatch(r, data);
}

template <void (*Call)(const DriverTable&, std::uint16_t, const CallerBytes&, std::uint16_t)>
void BM_Page(benchmark::State& state) {
    auto call = [](const DriverTable& d, std::uint16_t ax, const CallerBytes& data = {}, std::uint16_t cx = 0) {
        Call(d, ax, data, cx);
    };
    setUp();
    const Model& m = kModels[state.range(0)];
    std::vector<std::uint8_t> bands(static_cast<std::size_t>(m.width) * (m.rows / 8));
    std::mt19937 rng(1);
    for (auto& b : bands) b = static_cast<std::uint8_t>(rng() & rng());
    for (auto _ : state) {
        call(*m.d, 4);
        call(*m.d, 5);
        call(*m.d, 1);
        for (int b = 0; b < m.rows / 8; ++b) {
            call(*m.d, 6);
            call(*m.d, 2, CallerBytes(bands.data() + static_cast<std::size_t>(b) * m.width, m.width),
                 static_cast<std::uint16_t>(m.width));
        }
        call(*m.d, 3);
        merida::bios::printerFlush();
    }
    state.SetLabel(std::string(m.d->name));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.outputBytes));
}

void BM_Memcpy(benchmark::State& state) {
    const Model& m = kModels[state.range(0)];
    std::vector<std::uint8_t> from(m.outputBytes, 0x5A), to(m.outputBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(m.d->name));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.outputBytes));
}

void BM_SamplePage(benchmark::State& state) {
    for (auto _ : state) {
        merida::tools::Bitmap page = merida::mr40::samplePage(2408, 3392);
        benchmark::DoNotOptimize(page.rows.data());
    }
}

BENCHMARK(BM_SamplePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Page<call>)->Name("BM_PageCalls")->DenseRange(0, kLast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Page<dispatchOnly>)->Name("BM_PageDispatch")->DenseRange(0, kLast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->DenseRange(0, kLast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
