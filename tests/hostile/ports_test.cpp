// Printer ports whose sinks cannot take the bytes, and file-size limits. A port never
// blocks its driver: a FIFO nobody reads is a printer that is off, one whose reader
// stopped reading times out after 2 s and from then on loses bytes at once until it
// reads again. A driver at the host's file-size limit loses the bytes past it and
// stays resident.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/bios/printer_port.h"
#include "tests/support/support.h"

namespace bios = merida::bios;
namespace fs = std::filesystem;
using merida::test::Pc;
using merida::test::run;

namespace {

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sends n bytes to LPT1 and flushes; the seconds it took.
double sendAndFlush(std::size_t n, char c = 'x') {
    std::string bytes(n, c);
    auto t0 = std::chrono::steady_clock::now();
    bios::printerSendText(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), n);
    bios::printerFlush();
    return since(t0);
}

class PortSinks : public ::testing::Test {
protected:
    merida::test::TempDir dir;
    void use(const std::string& sink) {
        setenv("MERIDA_LPT1", sink.c_str(), 1);
        bios::printerReset();
    }
    void TearDown() override {
        bios::printerReset();
        unsetenv("MERIDA_LPT1");
    }
};

// A sink that cannot be opened is a printer that is off; when that is a fault of the
// setting (a file in a folder that is not there), the status says why, and so does the
// first send, once, on the terminal and in drivers.log.
TEST_F(PortSinks, StatusAndSendNeverBlock) {
    const std::string fehlt = dir / "fehlt/LPT1.PRN";
    const std::string warum = "LPT1: " + fehlt + " kann nicht angelegt werden, der Ordner " + dir / "fehlt" + " fehlt";
    struct Fall {
        const char* name;
        std::string sink;
        std::uint8_t status;
        std::string why;  // the status's reason, and what the first send says
    } faelle[] = {
        {"regular file", dir / "LPT1.PRN", bios::kPrinterReady, ""},
        {"FIFO without reader", dir / "fifo", bios::kPrinterTimeout, ""},
        {"folder that does not exist", fehlt, bios::kPrinterTimeout, warum},
    };
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        use(f.sink);
        char why[300];
        EXPECT_EQ(bios::printerStatus(0, why, sizeof why), f.status);
        EXPECT_EQ(std::string(why), f.why);
        testing::internal::CaptureStdout();
        EXPECT_LT(sendAndFlush(100000), 1.0);
        EXPECT_LT(sendAndFlush(100000), 1.0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), f.why.empty() ? "" : f.why + "\n") << "once";
    }
    EXPECT_EQ(merida::test::readFile(dir / "LPT1.PRN"), std::string(200000, 'x'));
}

// A reader that stops reading: the port waits 2 s once, then drops bytes at once and
// reports busy; once the reader takes bytes again, so does the port.
TEST_F(PortSinks, AStalledReaderTimesThePortOutUntilItReadsAgain) {
    std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    use(fifo);
    EXPECT_EQ(bios::printerStatus(0), bios::kPrinterReady);
    double first = sendAndFlush(1 << 20);  // far more than the pipe holds
    EXPECT_GE(first, 1.5);
    EXPECT_LT(first, 5.0);
    EXPECT_EQ(bios::printerStatus(0), bios::kPrinterSelected);  // busy
    EXPECT_LT(sendAndFlush(1000), 0.5);                          // timed out: no second wait
    char buf[65536];
    std::size_t drained = 0;
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) drained += static_cast<std::size_t>(n);
    EXPECT_GT(drained, 0u);
    EXPECT_LT(drained, std::size_t{1} << 20);
    EXPECT_EQ(bios::printerStatus(0), bios::kPrinterReady);
    EXPECT_LT(sendAndFlush(10, 'z'), 0.5);
    ssize_t n = ::read(reader, buf, sizeof buf);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), std::string(10, 'z'));
    ::close(reader);
}

// Every driver that prints to a port, its sink a FIFO nobody reads: the calls return,
// and the driver answers the next caller.
TEST(PortSinkDrivers, AFifoWithoutReaderBlocksNoDriver) {
    Pc pc;
    std::string fifo = pc.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    merida::test::writeFile(pc.file("plot.txt"), "f\nz\ni\np1\nm100,100\nl2000,2000\nh\n");
    merida::test::writeFile(pc.file("text.txt"), "eine Zeile\nnoch eine\n");
    std::vector<std::string> env = pc.env();
    env.push_back("MERIDA_LPT1=" + fifo);
    struct Fall {
        const char* driver;
        const char* vector;
        std::vector<std::string> call;
    } faelle[] = {
        {"pcl300", "79", {"--print", MERIDA_SOURCE_DIR "/data/sample-page.pbm"}},
        {"psplot", "78", {"--plot", pc.file("plot.txt")}},
        {"hpglhl8", "77", {"--plot", pc.file("plot.txt")}},
        {"pin9", "76", {"--text", pc.file("text.txt")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.driver);
        ASSERT_EQ(run(f.driver, {"LPT1", f.vector}, env).exitCode, 0);
        std::vector<std::string> args{"20", merida::test::binDir() + "/int86", f.vector};
        args.insert(args.end(), f.call.begin(), f.call.end());
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(run("/usr/bin/timeout", args, env).exitCode, 0);
        EXPECT_LT(since(t0), 10.0);
        std::vector<std::string> ask{"5", merida::test::binDir() + "/int86", f.vector};
        if (std::string(f.vector) == "79" || std::string(f.vector) == "76") ask.push_back("AX=5");
        else ask.push_back("f");
        merida::test::RunResult r = run("/usr/bin/timeout", ask, env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.rfind("AX=", 0), 0u) << r.out;
    }
}

// Drivers started under a file-size limit (prlimit --fsize): the output stops at the
// limit, the call still returns, and the driver stays resident for the next caller.
TEST(FileSizeLimit, DriversLoseTheBytesPastTheLimitAndStayResident) {
    if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
    Pc pc;
    fs::create_directories(pc.file("c"));
    std::vector<std::string> env = pc.env();
    env.push_back("MERIDA_DRIVE_C=" + pc.file("c"));
    std::string plot = "dC:\\PLAN.DWG\ni\np1\n";
    for (int k = 0; k < 400; ++k) plot.append("m").append(std::to_string(k)).append(",0\nl").append(std::to_string(k)).append(",4000\n");
    plot += "h\n";
    merida::test::writeFile(pc.file("plot.txt"), plot);
    struct Fall {
        const char* driver;
        const char* channel;
        const char* vector;
        std::vector<std::string> call;
        std::string output;
        const char* ask;
    } faelle[] = {
        {"pcl300", "LPT1", "79", {"--print", MERIDA_SOURCE_DIR "/data/sample-page.pbm"}, pc.lpt(1), "AX=5"},
        {"hpglfile", "DATEI", "78", {"--plot", pc.file("plot.txt")}, pc.file("c/PLAN.HP"), "f"},
    };
    const int limit = 4000;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.driver);
        merida::test::RunResult start =
            run("/usr/bin/prlimit", {"--fsize=" + std::to_string(limit), merida::test::binDir() + "/" + f.driver,
                                     f.channel, f.vector},
                env);
        ASSERT_EQ(start.exitCode, 0) << start.err;
        std::vector<std::string> args{"20", merida::test::binDir() + "/int86", f.vector};
        args.insert(args.end(), f.call.begin(), f.call.end());
        merida::test::RunResult r = run("/usr/bin/timeout", args, env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(fs::file_size(f.output), static_cast<std::uintmax_t>(limit));
        r = run("/usr/bin/timeout", {"5", merida::test::binDir() + "/int86", f.vector, f.ask}, env);
        EXPECT_EQ(r.exitCode, 0) << "the driver is gone: " << r.err;
    }
}

}  // namespace
