// The PC's serial ports (the table of platform/dos/serial_ports.h: COM1 at 3F8h, COM2
// at 2F8h) as 8250 UART registers. A driver writes and reads the registers at a port's
// base exactly as on the PC; this model turns them into a host tty (the setting named
// as the port, COM1, else the table's default, /dev/ttyS0):
//   line control and divisor latch  -> termios speed, data bits, parity, stop bits
//                                      (raw, no kernel flow control: the driver sees
//                                      XON and XOFF itself)
//   modem control bits 0 and 1      -> DTR and RTS
//   line status bit 0, receive buffer -> bytes read from the tty
//   line status bit 5               -> the last character has had its time on the line
//   transmit holding register       -> one byte written to the tty
// The tty is opened at the first access to a port; a tty that cannot be opened
// behaves like a port with nothing attached (always empty, bytes lost).
// The port's monitor setting (COM1_MONITOR) names a file that then records, one line
// each and in order, what the driver does at the port: "line 9600 7E1" when it
// programs the line, "out 1B" for each byte it writes, "in 13" for each byte it takes
// from the receive buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace merida::bios {

// Register offsets from the base.
inline constexpr std::uint16_t kUartData = 0;          // transmit holding / receive buffer; divisor low with DLAB
inline constexpr std::uint16_t kUartInterruptEnable = 1;  // divisor high with DLAB
inline constexpr std::uint16_t kUartInterruptId = 2;
inline constexpr std::uint16_t kUartLineControl = 3;
inline constexpr std::uint16_t kUartModemControl = 4;
inline constexpr std::uint16_t kUartLineStatus = 5;
inline constexpr std::uint16_t kUartModemStatus = 6;
inline constexpr std::uint16_t kUartScratch = 7;

// The UART's clock divided by 16: the baud rate is this over the divisor.
inline constexpr unsigned kUartBaudClock = 115200;
inline constexpr std::uint8_t kDivisor9600 = kUartBaudClock / 9600;  // 0Ch

// Line control: word length (0 = 5 bits ... 3 = 8 bits), stop bits, parity, DLAB.
inline constexpr std::uint8_t kLineControlWordLength = 0x03;
inline constexpr std::uint8_t kLineControlSevenBits = 0x02;
inline constexpr std::uint8_t kLineControlTwoStopBits = 0x04;
inline constexpr std::uint8_t kLineControlParity = 0x08;
inline constexpr std::uint8_t kLineControlEvenParity = 0x10;
inline constexpr std::uint8_t kLineControlDlab = 0x80;
// Modem control: the DTR and RTS lines.
inline constexpr std::uint8_t kModemControlDtr = 0x01;
inline constexpr std::uint8_t kModemControlRts = 0x02;
// Line status: a received byte waits; the holding register, and the whole
// transmitter, are empty.
inline constexpr std::uint8_t kLineStatusDataReady = 0x01;
inline constexpr std::uint8_t kLineStatusTransmitEmpty = 0x20;
inline constexpr std::uint8_t kLineStatusTransmitterIdle = 0x40;
// Modem status: the lines the far end drives.
inline constexpr std::uint8_t kModemStatusCts = 0x10;
inline constexpr std::uint8_t kModemStatusDsr = 0x20;
inline constexpr std::uint8_t kModemStatusRi = 0x40;
inline constexpr std::uint8_t kModemStatusDcd = 0x80;
// Interrupt identification: nothing pending.
inline constexpr std::uint8_t kNoInterruptPending = 0x01;

// The software flow control of a plotter: stop sending, send again.
inline constexpr std::uint8_t kXoff = 0x13;
inline constexpr std::uint8_t kXon = 0x11;

// OUT and IN on the I/O addresses of the UARTs. Other addresses are ignored and
// read as FFh, as on a PC with nothing at that address.
void portOut(std::uint16_t address, std::uint8_t value);
std::uint8_t portIn(std::uint16_t address);

// The line settings the model last gave the port's tty (termios as passed to the
// kernel: a pseudo-terminal keeps the speed but reports 8 data bits, no parity).
struct UartLineSettings {
    unsigned baud = 0;
    int dataBits = 0;
    char parity = 'N';  // 'N', 'E', 'O'
    int stopBits = 0;
    bool kernelFlowControl = false;  // IXON, IXOFF or RTS/CTS
};
UartLineSettings uartLineSettings(std::uint16_t base);

// The tty of the port in row `port` of kSerialPorts: its setting, else its default.
const char* serialDevice(std::size_t port);

// Closes the ttys and forgets the register state (for tests that start over).
void uartReset();

}  // namespace merida::bios
