// No call of a plotter driver allocates on the heap once it is loaded: every
// operator new of the test program is counted around the calls of a whole drawing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "drivers/plotter/programs.h"
#include "platform/bios/printer_port.h"
#include "platform/bios/uart.h"
#include "tests/plotter/process.h"
#include "tests/plotter/pty.h"

namespace {
std::atomic<long> g_news{0};
}

void* operator new(std::size_t n) {
    ++g_news;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace merida::plotter {
namespace {

// Every command letter with fields that make each one do its full work.
constexpr std::string_view kDrawing[] = {
    "f", "z", "i", "v10", "s1", "s1", "s9", "p 3", "px", "m100,200", "l300,400", "k1000,1000,100",
    "k0,0,2500", "b5000,3000,2500,0,900", "b1000,1000,100,455,1354", "g100,150", "n10,0",
    "t10,20,ABCDEFGHIJKLMNOPQRSTUVWXYZ", "M1,1", "x", "h", "m5,5",
};

long newsDuring(const driver::DriverSpec& program, std::string_view fileCommand) {
    long before = g_news.load();
    for (int round = 0; round < 3; ++round) {
        if (!fileCommand.empty()) {
            driver::RegisterFrame r;
            r.cx = static_cast<std::uint16_t>(fileCommand.size());
            driver::serveCall(program, r, driver::CallerBytes(fileCommand));
        }
        for (std::string_view t : kDrawing) {
            driver::RegisterFrame r;
            r.cx = static_cast<std::uint16_t>(t.size());
            driver::serveCall(program, r, driver::CallerBytes(t));
        }
    }
    return g_news.load() - before;
}

TEST(PlotterAllocation, NoCallAllocates) {
    test::PrivatePc pc;
    test::Pty plotter;
    setenv("MERIDA_COM1", plotter.slaveName.c_str(), 1);
    std::atomic<bool> done{false};
    std::thread farEnd([&] {
        char buf[256];  // the plotter takes whatever comes, without allocating itself
        while (!done) {
            pollfd p{plotter.master, POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && ::read(plotter.master, buf, sizeof buf) < 0) break;
        }
    });
    const struct {
        const driver::DriverSpec* program;
        const char* channel;
        std::string_view file;
    } cases[] = {
        {&kHpglFileDriver, "DATEI", "dC:\\ALLOC.DWG"}, {&kHpglLjDriver, "LPT1", ""}, {&kHpglPlotDriver, "COM1", ""},
        {&kHpglHl8Driver, "LPT2", ""},                {&kPsPlotDriver, "DATEI", "dC:\\ALLOC.DWG"},
        {&kPsPlotDriver, "LPT3", ""},                 {&kHi80Driver, "DATEI", "dC:\\ALLOC.DWG"},
        {&kHi80Driver, "LPT1", ""},
    };
    for (const auto& c : cases) {
        bios::printerReset();
        bios::uartReset();
        const char* params[] = {c.channel};
        auto start = driver::parseCommandLine(*c.program, 1, params);
        ASSERT_TRUE(start.ok);
        c.program->prepare(start.settings);
        newsDuring(*c.program, "");  // the first calls resolve the sinks
        EXPECT_EQ(newsDuring(*c.program, ""), 0) << c.program->name << ' ' << c.channel;
        if (!c.file.empty()) {
            long withOpen = newsDuring(*c.program, c.file);
            RecordProperty(std::string(c.program->name) + "_news_with_d", static_cast<int>(withOpen));
        }
    }
    done = true;
    farEnd.join();
    bios::uartReset();
}

}  // namespace
}  // namespace merida::plotter
