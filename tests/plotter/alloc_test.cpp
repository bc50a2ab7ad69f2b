// No call of a plotter driver allocates on the heap once it is loaded: every
// operator new of the test program is counted around the calls of a whole drawing.
// The one exception is 'd': creating the file goes through the DOS layer, whose path
// resolution works with host strings. All of it is given back by the end of the
// drawing, so a resident driver's heap does not grow however many drawings it makes.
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
std::atomic<long> g_deletes{0};
}

void* operator new(std::size_t n) {
    ++g_news;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
    if (p) ++g_deletes;
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace merida::plotter {
namespace {

// Every command letter with fields that make each one do its full work.
constexpr std::string_view kDrawing[] = {
    "f", "z", "i", "v10", "s1", "s1", "s9", "p 3", "px", "m100,200", "l300,400", "k1000,1000,100",
    "k0,0,2500", "b5000,3000,2500,0,900", "b1000,1000,100,455,1354", "g100,150", "n10,0",
    "t10,20,ABCDEFGHIJKLMNOPQRSTUVWXYZ", "M1,1", "x", "h", "m5,5",
};

struct Heap {
    long news, deletes;
};

// Three drawings, each opened by fileCommand when one is given.
Heap heapDuring(const driver::DriverTable& program, std::string_view fileCommand) {
    Heap before{g_news.load(), g_deletes.load()};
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
    return {g_news.load() - before.news, g_deletes.load() - before.deletes};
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
        const driver::DriverTable* program;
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
        heapDuring(*c.program, "");  // the first calls open the port's sink
        EXPECT_EQ(heapDuring(*c.program, "").news, 0) << c.program->name << ' ' << c.channel;
        if (!c.file.empty()) {
            heapDuring(*c.program, c.file);  // the DOS layer's own tables settle
            Heap withOpen = heapDuring(*c.program, c.file);
            EXPECT_EQ(withOpen.news, withOpen.deletes) << c.program->name << ": the heap grew";
            RecordProperty(std::string(c.program->name) + "_news_with_d", static_cast<int>(withOpen.news));
        }
    }
    done = true;
    farEnd.join();
    bios::uartReset();
}

}  // namespace
}  // namespace merida::plotter
