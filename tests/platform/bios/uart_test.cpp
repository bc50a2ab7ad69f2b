// The 8250 register model on a pseudo-terminal: line settings become termios, the
// data register reaches the far end, bytes from the far end show in the line status.
#include <gtest/gtest.h>
#include <termios.h>

#include "platform/bios/uart.h"
#include "platform/dos/serial_ports.h"
#include "tests/support/pty.h"

namespace merida::bios {
namespace {

using merida::test::Pty;

// The register writes of the plotter's serial initialisation: 9600 baud 7E1.
void programNineSixHundredSevenEvenOne(std::uint16_t base) {
    portOut(base + kUartLineControl, 0x80);
    portOut(base + kUartData, 0x0C);
    portOut(base + kUartInterruptEnable, 0x00);
    portOut(base + kUartLineControl, 0x00);
    portOut(base + kUartInterruptEnable, 0x00);
    portOut(base + kUartLineControl, 0x1A);
    portOut(base + kUartModemControl, 0x00);
}

// Each serial port of the PC's table on a pseudo-terminal of its own; the parameter
// is the port's row.
class UartOnPty : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        ASSERT_FALSE(pty.slaveName.empty());
        setenv(variable().c_str(), pty.slaveName.c_str(), 1);
        uartReset();
    }
    void TearDown() override {
        unsetenv(variable().c_str());
        uartReset();
    }
    std::string variable() const { return "MERIDA_" + std::string(dos::kSerialPorts[GetParam()].name); }
    std::uint16_t base() const { return dos::kSerialPorts[GetParam()].base; }
    Pty pty;
};

TEST_P(UartOnPty, LineControlAndDivisorSetTheTty) {
    std::uint16_t base = this->base();
    programNineSixHundredSevenEvenOne(base);
    termios t{};
    int fd = ::open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    // What the tty holds. A pseudo-terminal keeps the speed and the stop bits but
    // always reports 8 data bits without parity, so those are checked on what the
    // model handed to the kernel.
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_FALSE(t.c_cflag & PARODD);
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
    UartLineSettings asked = uartLineSettings(base);
    EXPECT_EQ(asked.baud, 9600u);
    EXPECT_EQ(asked.dataBits, 7);
    EXPECT_EQ(asked.parity, 'E');
    EXPECT_EQ(asked.stopBits, 1);
    EXPECT_FALSE(asked.kernelFlowControl);
    // The divisor reads back through the latch.
    portOut(base + kUartLineControl, 0x9A);
    EXPECT_EQ(portIn(base + kUartData), 0x0C);
    EXPECT_EQ(portIn(base + kUartInterruptEnable), 0x00);
    portOut(base + kUartLineControl, 0x1A);
    EXPECT_EQ(portIn(base + kUartLineControl), 0x1A);
}

TEST_P(UartOnPty, DataRegisterAndLineStatusTalkToTheFarEnd) {
    std::uint16_t base = this->base();
    programNineSixHundredSevenEvenOne(base);
    EXPECT_EQ(portIn(base + kUartLineStatus) & kLineStatusDataReady, 0);
    for (char c : std::string("pu 1,2;")) {
        while (!(portIn(base + kUartLineStatus) & kLineStatusTransmitEmpty)) {
        }
        portOut(base + kUartData, static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(pty.readBytes(7, 2000), "pu 1,2;");

    pty.send(0x13);
    pty.send(0x11);
    std::uint8_t got[2]{};
    for (std::uint8_t& g : got) {
        int spins = 0;
        while (!(portIn(base + kUartLineStatus) & kLineStatusDataReady) && ++spins < 2000) {
        }
        g = portIn(base + kUartData);
    }
    EXPECT_EQ(got[0], 0x13);
    EXPECT_EQ(got[1], 0x11);
    EXPECT_EQ(portIn(base + kUartLineStatus) & kLineStatusDataReady, 0);
}

INSTANTIATE_TEST_SUITE_P(EverySerialPort, UartOnPty, ::testing::Range<std::size_t>(0, std::size(dos::kSerialPorts)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(dos::kSerialPorts[info.param].name);
                         });

// Without its setting a port's tty is the table's default.
TEST(Uart, EachPortsTtyByDefault) {
    for (std::size_t k = 0; k < std::size(dos::kSerialPorts); ++k) {
        unsetenv(("MERIDA_" + std::string(dos::kSerialPorts[k].name)).c_str());
        EXPECT_STREQ(serialDevice(k), dos::kSerialPorts[k].defaultTty) << dos::kSerialPorts[k].name;
    }
}

TEST(Uart, OtherAddressesAndAMissingTty) {
    EXPECT_EQ(portIn(0x378), 0xFF);
    const dos::SerialPort& last = dos::kSerialPorts[std::size(dos::kSerialPorts) - 1];
    const std::string variable = "MERIDA_" + std::string(last.name);
    setenv(variable.c_str(), "/nonexistent/tty", 1);
    uartReset();
    // Nothing attached: always ready to send, never data, bytes lost, no hang.
    programNineSixHundredSevenEvenOne(last.base);
    EXPECT_EQ(portIn(last.base + kUartLineStatus), 0x60);
    portOut(last.base + kUartData, 'x');
    unsetenv(variable.c_str());
    uartReset();
}

}  // namespace
}  // namespace merida::bios
