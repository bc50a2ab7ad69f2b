// The real plotter channels in-process: the programs' tables called through the
// driver core's serveCall, writing into a private drive C: and private printer ports.
#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "drivers/programs.h"
#include "platform/bios/printer_port.h"
#include "platform/bios/uart.h"
#include "platform/dos/serial_ports.h"
#include "tests/support/pty.h"
#include "tests/support/support.h"

namespace merida::plotter {
namespace {

using driver::DriverTable;
using driver::RegisterFrame;
using merida::test::readFile;

class PlotterChannel : public ::testing::Test {
protected:
    void SetUp() override {
        pc.exportToThisProcess();
        bios::printerReset();
        bios::uartReset();
    }
    void TearDown() override {
        bios::printerReset();
        bios::uartReset();
    }

    void start(const DriverTable& program, std::vector<const char*> params) {
        auto r = driver::parseCommandLine(program, static_cast<int>(params.size()), params.data());
        ASSERT_TRUE(r.ok) << r.message;
        program_ = &program;
        program.prepare(r.settings);
    }
    RegisterFrame call(std::string_view text) {
        RegisterFrame r;
        r.cx = static_cast<std::uint16_t>(text.size());
        driver::serveCall(*program_, r, driver::CallerBytes(text));
        return r;
    }
    void calls(std::initializer_list<std::string_view> texts) {
        for (auto t : texts) call(t);
    }

    merida::test::Pc pc;
    const DriverTable* program_ = nullptr;
};

TEST_F(PlotterChannel, HpglfileWritesTheDrawingAndClosesItAtH) {
    start(driver::program("hpglfile"), {"DATEI"});
    EXPECT_EQ(call("f").cx, 1);
    EXPECT_EQ(call("dC:\\PLAN.DWG").cx, 1);
    calls({"i", "s1", "p1", "m100,200", "l300,400", "t10,20,HI", "h"});
    const std::string drawing =
        "IN;SC;IP 603,521,10603,7721;LT 1,0.5 SP1;PU100,200;PD300,400;PU10,20LBHI\003;PU 0,0 SP;";
    EXPECT_EQ(readFile(pc.c("PLAN.HP")), drawing);
    // After 'h' the file is closed; what follows is discarded until the next 'd'.
    calls({"i", "m5,5", "h"});
    EXPECT_EQ(readFile(pc.c("PLAN.HP")), drawing);
}

TEST_F(PlotterChannel, OutputFileWritesInBlocksOf128) {
    start(driver::program("hpglfile"), {"DATEI"});
    call("dC:\\BLOCK");
    call("i");  // 28 bytes
    EXPECT_EQ(std::filesystem::file_size(pc.c("BLOCK.HP")), 0u);
    for (int k = 0; k < 10; ++k) call("m1000,2000");  // 12 more each
    EXPECT_EQ(std::filesystem::file_size(pc.c("BLOCK.HP")), 128u);
    call("h");
    EXPECT_EQ(std::filesystem::file_size(pc.c("BLOCK.HP")), 28u + 10 * 12u + 10u);
}

TEST_F(PlotterChannel, ASecondDClosesTheFirstFileComplete) {
    start(driver::program("hi80"), {"DATEI"});
    calls({"dC:\\ERSTE", "i", "m1,2"});
    calls({"dC:\\ZWEITE", "i", "l3,4", "h"});
    EXPECT_EQ(readFile(pc.c("ERSTE.PLT")), "df\ror\rsi35\rma 1 2\r\n");
    EXPECT_EQ(readFile(pc.c("ZWEITE.PLT")), "df\ror\rsi35\rda 3 4\r\nho\r\n");
}

TEST_F(PlotterChannel, NamesAreCutAtTheFirstDotEvenInTheDirectory) {
    std::filesystem::create_directories(pc.c("A.B"));
    start(driver::program("psplot"), {"DATEI"});
    EXPECT_EQ(call("dC:\\A.B\\PLAN.DWG").cx, 1);
    call("h");
    EXPECT_EQ(readFile(pc.c("A.PS")), "s showpage\r\n");
    EXPECT_FALSE(std::filesystem::exists(pc.c("A.B/PLAN.PS")));
}

TEST_F(PlotterChannel, AFailedCreateAnswersZeroAndRingsForPsplotAndHi80Only) {
    const struct {
        const DriverTable* program;
        std::string bell;
    } cases[] = {{&driver::program("psplot"), "\a"}, {&driver::program("hi80"), "\a"}, {&driver::program("hpglfile"), ""}};
    for (const auto& c : cases) {
        start(*c.program, {"DATEI"});
        testing::internal::CaptureStdout();
        RegisterFrame r = call("dQ:\\PLAN");  // no drive Q:
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.bell) << c.program->name;
        EXPECT_EQ(r.cx, 0) << c.program->name;
        calls({"i", "m1,1", "h"});  // nothing to write into, nothing breaks
    }
}

TEST_F(PlotterChannel, PortDriversSendToTheirPrinterPort) {
    start(driver::program("hpglhl8"), {"LPT2"});
    EXPECT_EQ(call("f").dx, 2);
    calls({"i", "m1,2", "h"});
    EXPECT_EQ(readFile(pc.lpt(2)), "\033\rGLIN;SC;IP 603,521,10603,7721;pu 1,2;pu 0,0 sp ex \f");

    // psplot on a port creates the file of 'd' but draws on the port.
    start(driver::program("psplot"), {"LPT3"});
    EXPECT_EQ(call("dC:\\NEBEN.DWG").cx, 1);
    calls({"p 3", "m1,2", "h"});
    EXPECT_EQ(readFile(pc.lpt(3)), "n\n4 setlinewidth\ns n\n1 2 m\ns showpage\r\n");
    EXPECT_TRUE(std::filesystem::exists(pc.c("NEBEN.PS")));
    EXPECT_EQ(readFile(pc.c("NEBEN.PS")), "");
}

TEST_F(PlotterChannel, HpglljDropsAWholeDrawingWhenThePrinterIsNotReady) {
    std::filesystem::path sink = pc.file("spool/lj.prn");  // the folder does not exist yet: not ready
    setenv("MERIDA_LPT1", sink.c_str(), 1);
    start(driver::program("hpgllj"), {"LPT1"});
    testing::internal::CaptureStdout();
    calls({"i", "p 3", "m1,2", "l3,4", "h"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");  // one BEL, at 'i'
    std::filesystem::create_directories(sink.parent_path());  // switched on
    calls({"m5,6"});  // still the decision of the last 'i'
    EXPECT_EQ(readFile(sink), "");
    testing::internal::CaptureStdout();
    calls({"i", "p 3", "h"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(readFile(sink), "\033E\033&l1O\033%0BIN;SC;IP 603,521,10603,7721;SP1;LA1,4,2,4;PW.1;PW.5;\033%0A\033E");
}

// Until the first 'i' nobody has asked the printer: hpgllj sends nothing, as after an
// 'i' that found it not ready.
TEST_F(PlotterChannel, HpglljSendsNothingBeforeItsFirstI) {
    start(driver::program("hpgllj"), {"LPT1"});
    calls({"p 3", "m1,2", "h"});
    EXPECT_EQ(readFile(pc.lpt(1)), "");
    calls({"i", "m1,2"});
    EXPECT_EQ(readFile(pc.lpt(1)), "\033E\033&l1O\033%0BIN;SC;IP 603,521,10603,7721;SP1;LA1,4,2,4;PW.1;pu 1,2;");
}

// Every serial port of the PC's table, and no parameter (the table's first port): the
// port the banner names is the port whose tty gets the drawing, at that port's
// registers (programmed 9600 7E1), recorded by that port's monitor, and no other
// port sees a byte.
TEST_F(PlotterChannel, HpglplotWritesToThePortItsBannerNames) {
    const std::string kStart = "\033.(";
    for (std::size_t named = 0; named <= std::size(dos::kSerialPorts); ++named) {
        const bool none = named == std::size(dos::kSerialPorts);
        const dos::SerialPort& port = dos::kSerialPorts[none ? 0 : named];
        SCOPED_TRACE(none ? "no parameter" : std::string(port.name));
        bios::uartReset();
        std::deque<merida::test::Pty> ttys(std::size(dos::kSerialPorts));
        for (std::size_t k = 0; k < ttys.size(); ++k) {
            const dos::SerialPort& p = dos::kSerialPorts[k];
            setenv(("MERIDA_" + std::string(p.name)).c_str(), ttys[k].slaveName.c_str(), 1);
            std::string log = pc.file(std::string(p.monitor) + std::to_string(named) + ".log");
            setenv(("MERIDA_" + std::string(p.monitor)).c_str(), log.c_str(), 1);
        }
        std::string name(port.name);
        std::vector<const char*> params;
        if (!none) params.push_back(name.c_str());
        start(driver::program("hpglplot"), params);
        auto r = driver::parseCommandLine(driver::program("hpglplot"), static_cast<int>(params.size()), params.data());
        EXPECT_EQ(driver::bannerLines(driver::program("hpglplot"), r.settings)[5],
                  "*** Ausgabe erfolgt auf: " + name + " ***");
        bios::UartLineSettings line = bios::uartLineSettings(port.base);
        EXPECT_EQ(line.baud, 9600u);
        EXPECT_EQ(line.dataBits, 7);
        EXPECT_EQ(line.parity, 'E');
        call("i");
        for (std::size_t k = 0; k < ttys.size(); ++k) {
            const dos::SerialPort& p = dos::kSerialPorts[k];
            bool mine = &p == &port;
            EXPECT_EQ(ttys[k].readFor(200).substr(0, 3), mine ? kStart : "") << p.name;
            std::string log = readFile(pc.file(std::string(p.monitor) + std::to_string(named) + ".log"));
            if (mine) {
                EXPECT_NE(log.find("line 9600 7E1\nout 1B\nout 2E\nout 28\n"), std::string::npos) << log;
            } else {
                EXPECT_EQ(log, "") << p.monitor;
            }
        }
    }
    for (const dos::SerialPort& p : dos::kSerialPorts) {
        unsetenv(("MERIDA_" + std::string(p.name)).c_str());
        unsetenv(("MERIDA_" + std::string(p.monitor)).c_str());
    }
}

TEST_F(PlotterChannel, HpglplotProgramsItsPortAndWaitsForXon) {
    merida::test::Pty pty;
    setenv("MERIDA_COM2", pty.slaveName.c_str(), 1);
    start(driver::program("hpglplot"), {"COM2"});
    bios::UartLineSettings s = bios::uartLineSettings(dos::serialPort("COM2")->base);
    EXPECT_EQ(s.baud, 9600u);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.parity, 'E');
    EXPECT_EQ(s.stopBits, 1);
    EXPECT_FALSE(s.kernelFlowControl);

    const std::string init = "\033.(;\033.I81;;17:\033.N;19:IN;SC;IP 603,521,10603,7721;";
    call("i");
    EXPECT_EQ(pty.readBytes(init.size(), 2000), init);
    // An XOFF that arrived while idle holds the next line before its first byte.
    pty.send(0x13);
    ASSERT_TRUE(pty.slaveReadable(2000));
    std::thread caller([&] { call("m1,2"); });
    EXPECT_EQ(pty.readFor(200), "");
    pty.send(0x11);
    EXPECT_EQ(pty.readBytes(7, 2000), "pu 1,2;");
    caller.join();
}

}  // namespace
}  // namespace merida::plotter
