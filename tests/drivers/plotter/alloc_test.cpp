// No call of a plotter driver allocates on the heap once it is loaded: every
// operator new and every malloc of the test program (the C library's own included) is
// counted around the calls of whole drawings, 'd' with its file names among them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "drivers/plotter/models.h"
#include "drivers/programs.h"
#include "platform/bios/printer_port.h"
#include "platform/bios/uart.h"
#include "tests/support/heap_counter.h"
#include "tests/support/pty.h"
#include "tests/support/support.h"


namespace merida::plotter {
namespace {

// Every command letter with fields that make each one do its full work.
constexpr std::string_view kDrawing[] = {
    "f", "z", "i", "v10", "s1", "s1", "s9", "p 3", "px", "m100,200", "l300,400", "k1000,1000,100",
    "k0,0,2500", "b5000,3000,2500,0,900", "b1000,1000,100,455,1354", "g100,150", "n10,0",
    "t10,20,ABCDEFGHIJKLMNOPQRSTUVWXYZ", "M1,1", "x", "h", "m5,5",
};

struct Heap {
    long news, mallocs;
};

// Three drawings, each opened by fileCommand when one is given. With removed, that host
// file is deleted before each 'd', so the file is created anew every time.
Heap heapDuring(const driver::DriverTable& program, std::string_view fileCommand, const char* removed = nullptr) {
    Heap before{merida::test::newCount(), merida::test::mallocCount()};
    for (int round = 0; round < 3; ++round) {
        if (!fileCommand.empty()) {
            if (removed) ::unlink(removed);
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
    return {merida::test::newCount() - before.news, merida::test::mallocCount() - before.mallocs};
}

TEST(PlotterAllocation, NoCallAllocates) {
    merida::test::Pc pc;
    pc.exportToThisProcess();
    merida::test::Pty plotter;
    setenv("MERIDA_COM1", plotter.slaveName.c_str(), 1);
    std::atomic<bool> done{false}, running{false};
    std::thread farEnd([&] {
        running = true;
        char buf[256];  // the plotter takes whatever comes, without allocating itself
        while (!done) {
            pollfd p{plotter.master, POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && ::read(plotter.master, buf, sizeof buf) < 0) break;
        }
    });
    // A new thread allocates as it starts (its stack bounds, under the sanitizers): that
    // is over before any counting begins.
    while (!running) std::this_thread::yield();
    // The file name of 'd' in each form that takes its own road through the DOS layer.
    const struct {
        std::string_view command;
        const char* removedStem;  // the host file removed before each 'd', without extension
    } names[] = {
        {"dC:\\NEU.DWG", "NEU"},       // a new file: the folder is read for another spelling
        {"dC:\\ALLOC.DWG", nullptr},   // the name of an existing file
        {"dc:\\alloc.dwg", nullptr},   // the file above in another case: found by reading
        {"dc:\\plots\\alloc", nullptr},  // a folder whose host name has another case
        {"dALLOC.DWG", nullptr},        // relative to C:'s current directory, which we are in
    };
    std::filesystem::create_directories(pc.c("Plots"));
    std::string oldCwd = std::filesystem::current_path();
    ASSERT_EQ(::chdir(pc.c("").c_str()), 0);
    const struct {
        const driver::DriverTable* program;
        const char* channel;
        const PlotterModel* file;  // the model when 'd' writes a file
    } cases[] = {
        {&driver::program("hpglfile"), "DATEI", &kHpglFileModel}, {&driver::program("hpgllj"), "LPT1", nullptr},
        {&driver::program("hpglplot"), "COM1", nullptr},          {&driver::program("hpglhl8"), "LPT2", nullptr},
        {&driver::program("psplot"), "DATEI", &kPsPlotModel},     {&driver::program("psplot"), "LPT3", nullptr},
        {&driver::program("hi80"), "DATEI", &kHi80Model},         {&driver::program("hi80"), "LPT1", nullptr},
    };
    for (const auto& c : cases) {
        bios::printerReset();
        bios::uartReset();
        const char* params[] = {c.channel};
        auto start = driver::parseCommandLine(*c.program, 1, params);
        ASSERT_TRUE(start.ok);
        c.program->prepare(start.settings);
        heapDuring(*c.program, "");  // the first calls open the port's sink
        Heap h = heapDuring(*c.program, "");
        EXPECT_EQ(h.news, 0) << c.program->name << ' ' << c.channel;
        EXPECT_EQ(h.mallocs, 0) << c.program->name << ' ' << c.channel;
        if (!c.file) continue;
        for (const auto& n : names) {
            std::string removed = n.removedStem ? pc.c(std::string(n.removedStem) + std::string(c.file->extension)) : "";
            const char* r = n.removedStem ? removed.c_str() : nullptr;
            heapDuring(*c.program, n.command, r);  // the first use of the DOS layer
            Heap withOpen = heapDuring(*c.program, n.command, r);
            EXPECT_EQ(withOpen.news, 0) << c.program->name << ' ' << n.command;
            EXPECT_EQ(withOpen.mallocs, 0) << c.program->name << ' ' << n.command;
        }
        // Every name reached its file, the existing one under its own spelling.
        EXPECT_TRUE(std::filesystem::exists(pc.c("NEU" + std::string(c.file->extension))));
        EXPECT_TRUE(std::filesystem::exists(pc.c("ALLOC" + std::string(c.file->extension))));
        EXPECT_FALSE(std::filesystem::exists(pc.c("alloc" + std::string(c.file->extension))));
        EXPECT_TRUE(std::filesystem::exists(pc.c("Plots/alloc" + std::string(c.file->extension))));
    }
    ASSERT_EQ(::chdir(oldCwd.c_str()), 0);
    done = true;
    farEnd.join();
    bios::uartReset();
}

}  // namespace
}  // namespace merida::plotter
