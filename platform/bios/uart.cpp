// The 8250 register model on a host tty. The registers live here; writes to the
// line control register (with the divisor latch closed) set the tty's termios, modem
// control sets DTR/RTS, and the data and line status registers read and write the
// tty. A written character keeps the transmitter busy for its time on the line at
// the programmed speed, so a driver that polls the line status runs no faster than
// the real port would, and an XOFF from the far end stops it within a character.
// A port monitor (the port's monitor setting, COM1_MONITOR: a file) records what the
// driver does at the port, in order, one line each: "line 9600 7E1" for line
// settings, "out 70" for a byte written, "in 13" for a byte taken from the receive
// buffer.
#include "platform/bios/uart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/dos/serial_ports.h"
#include "platform/dos/settings.h"

namespace merida::bios {

namespace {

struct Uart {
    const dos::SerialPort* port;  // its row: base, the settings of its tty and monitor
    int fd = -1;
    int monitorFd = -1;
    bool tried = false;
    std::uint8_t lineControl = 0, divisorLow = 0, divisorHigh = 0, interruptEnable = 0, modemControl = 0;
    std::uint8_t scratch = 0;
    bool haveByte = false;
    std::uint8_t received = 0;
    std::int64_t busyUntilNs = 0;  // the transmitter is busy until then
    int idlePolls = 0;             // line status reads with nothing new
    termios applied{};             // what tcsetattr was last given
    bool haveApplied = false;
};

constexpr std::size_t kPorts = std::size(dos::kSerialPorts);

// One UART of each port, fresh.
std::array<Uart, kPorts> freshUarts() {
    std::array<Uart, kPorts> uarts{};
    for (std::size_t k = 0; k < kPorts; ++k) uarts[k].port = &dos::kSerialPorts[k];
    return uarts;
}

std::array<Uart, kPorts> gUarts = freshUarts();

std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Uart* portOf(std::uint16_t address) {
    for (Uart& u : gUarts)
        if (address >= u.port->base && address < u.port->base + 8) return &u;
    return nullptr;
}

const char* ttyOf(const Uart& u) { return dos::setting(u.port->name); }

bool ensureOpen(Uart& u) {
    if (!u.tried) {
        u.tried = true;
        const char* path = ttyOf(u);  // a default, /dev/ttyS0, is always there
        u.fd = path ? ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
        if (const char* log = dos::setting(u.port->monitor))
            u.monitorFd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    return u.fd >= 0;
}

// One line of the port monitor: the word, a blank, the value's text, LF.
void monitor(const Uart& u, std::string_view word, std::string_view value) {
    if (u.monitorFd < 0) return;
    char line[40];
    std::size_t n = 0;
    for (std::string_view part : {word, std::string_view(" "), value, std::string_view("\n")})
        for (char c : part)
            if (n < sizeof line) line[n++] = c;
    (void)!::write(u.monitorFd, line, n);
}

void monitorByte(const Uart& u, std::string_view word, std::uint8_t b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char digits[2] = {kHex[b >> 4], kHex[b & 15]};
    monitor(u, word, {digits, 2});
}

// "9600 7E1": speed, data bits, parity, stop bits.
void monitorLine(const Uart& u, unsigned baud) {
    char text[16];
    std::size_t n = 0;
    char rev[8];
    std::size_t k = 0;
    do {
        rev[k++] = static_cast<char>('0' + baud % 10);
        baud /= 10;
    } while (baud && k < sizeof rev);
    while (k) text[n++] = rev[--k];
    text[n++] = ' ';
    text[n++] = static_cast<char>('5' + (u.lineControl & kLineControlWordLength));
    text[n++] = !(u.lineControl & kLineControlParity) ? 'N' : (u.lineControl & kLineControlEvenParity) ? 'E' : 'O';
    text[n++] = (u.lineControl & kLineControlTwoStopBits) ? '2' : '1';
    monitor(u, "line", {text, n});
}

unsigned divisor(const Uart& u) { return static_cast<unsigned>(u.divisorHigh) << 8 | u.divisorLow; }

speed_t speedFor(unsigned baud) {
    struct {
        unsigned baud;
        speed_t speed;
    } static constexpr kSpeeds[] = {{50, B50},     {75, B75},     {110, B110},   {150, B150},     {300, B300},
                                    {600, B600},   {1200, B1200}, {2400, B2400}, {4800, B4800},   {9600, B9600},
                                    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    speed_t best = B9600;
    for (const auto& s : kSpeeds)
        if (s.baud <= baud) best = s.speed;
    return best;
}

// Line control and divisor into termios: raw bytes, the receiver on, modem lines
// ignored for the open, and no flow control of the kernel's own.
void applyLineSettings(Uart& u) {
    if (!ensureOpen(u)) return;
    termios t{};
    if (tcgetattr(u.fd, &t) != 0) return;
    cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ISTRIP | INPCK);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kSizes[u.lineControl & kLineControlWordLength] | CLOCAL | CREAD;
    if (u.lineControl & kLineControlTwoStopBits) t.c_cflag |= CSTOPB;
    if (u.lineControl & kLineControlParity) t.c_cflag |= PARENB;
    if ((u.lineControl & kLineControlParity) && !(u.lineControl & kLineControlEvenParity)) t.c_cflag |= PARODD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (unsigned d = divisor(u); d != 0) {
        cfsetispeed(&t, speedFor(kUartBaudClock / d));
        cfsetospeed(&t, speedFor(kUartBaudClock / d));
    }
    tcsetattr(u.fd, TCSANOW, &t);
    u.applied = t;
    u.haveApplied = true;
    monitorLine(u, divisor(u) ? kUartBaudClock / divisor(u) : 0);
}

void applyModemControl(Uart& u) {
    if (!ensureOpen(u)) return;
    int bits = 0;
    if (ioctl(u.fd, TIOCMGET, &bits) != 0) return;  // a pseudo-terminal has no modem lines
    bits &= ~(TIOCM_DTR | TIOCM_RTS);
    if (u.modemControl & kModemControlDtr) bits |= TIOCM_DTR;
    if (u.modemControl & kModemControlRts) bits |= TIOCM_RTS;
    ioctl(u.fd, TIOCMSET, &bits);
}

// Time of one character on the line: start bit, data bits, parity, stop bits.
std::int64_t characterNs(const Uart& u) {
    unsigned d = divisor(u);
    if (d == 0) return 0;
    unsigned bits = 1 + 5 + (u.lineControl & kLineControlWordLength) + ((u.lineControl & kLineControlParity) ? 1 : 0) +
                    ((u.lineControl & kLineControlTwoStopBits) ? 2 : 1);
    return static_cast<std::int64_t>(bits) * 1000000000LL * d / kUartBaudClock;
}

void pollReceiver(Uart& u) {
    if (u.haveByte || !ensureOpen(u)) return;
    std::uint8_t b = 0;
    if (::read(u.fd, &b, 1) == 1) {
        u.haveByte = true;
        u.received = b;
    }
}

// Waits for the far end or the transmitter, at most timeoutNs; keeps a driver that
// polls a busy or stopped port from spinning the processor.
void waitAWhile(Uart& u, std::int64_t timeoutNs) {
    if (timeoutNs <= 0) return;
    timespec ts{static_cast<time_t>(timeoutNs / 1000000000), static_cast<long>(timeoutNs % 1000000000)};
    if (u.fd < 0) {
        nanosleep(&ts, nullptr);
        return;
    }
    pollfd p{u.fd, POLLIN, 0};
    ppoll(&p, 1, &ts, nullptr);
}

std::uint8_t lineStatus(Uart& u) {
    pollReceiver(u);
    std::int64_t now = nowNs();
    bool transmitEmpty = now >= u.busyUntilNs;
    if (!transmitEmpty) {
        waitAWhile(u, u.busyUntilNs - now);
        pollReceiver(u);
        transmitEmpty = nowNs() >= u.busyUntilNs;
    } else if (!u.haveByte && ++u.idlePolls > 64) {
        waitAWhile(u, 1000000);  // nothing moves: the driver waits for XON
        pollReceiver(u);
    }
    std::uint8_t status = 0;
    if (u.haveByte) status |= kLineStatusDataReady;
    if (transmitEmpty) status |= kLineStatusTransmitEmpty | kLineStatusTransmitterIdle;
    return status;
}

void transmit(Uart& u, std::uint8_t b) {
    u.idlePolls = 0;
    if (!ensureOpen(u)) return;
    for (;;) {
        ssize_t n = ::write(u.fd, &b, 1);
        if (n == 1) break;
        if (n < 0 && errno != EAGAIN && errno != EINTR) return;  // the byte is lost, as on a dead line
        pollfd p{u.fd, POLLOUT, 0};
        poll(&p, 1, 10);
    }
    u.busyUntilNs = nowNs() + characterNs(u);
    monitorByte(u, "out", b);
}

}  // namespace

void portOut(std::uint16_t address, std::uint8_t value) {
    Uart* u = portOf(address);
    if (!u) return;
    bool dlab = u->lineControl & kLineControlDlab;
    switch (address - u->port->base) {
    case kUartData:
        if (dlab) u->divisorLow = value;
        else transmit(*u, value);
        break;
    case kUartInterruptEnable:
        if (dlab) u->divisorHigh = value;
        else u->interruptEnable = value;
        break;
    case kUartLineControl:
        u->lineControl = value;
        if (!(value & kLineControlDlab)) applyLineSettings(*u);
        break;
    case kUartModemControl:
        u->modemControl = value;
        applyModemControl(*u);
        break;
    case kUartScratch: u->scratch = value; break;
    default: break;
    }
}

std::uint8_t portIn(std::uint16_t address) {
    Uart* u = portOf(address);
    if (!u) return 0xFF;
    bool dlab = u->lineControl & kLineControlDlab;
    switch (address - u->port->base) {
    case kUartData:
        if (dlab) return u->divisorLow;
        pollReceiver(*u);
        u->idlePolls = 0;
        if (u->haveByte) {
            u->haveByte = false;
            monitorByte(*u, "in", u->received);
            return u->received;
        }
        return 0;
    case kUartInterruptEnable: return dlab ? u->divisorHigh : u->interruptEnable;
    case kUartInterruptId: return kNoInterruptPending;
    case kUartLineControl: return u->lineControl;
    case kUartModemControl: return u->modemControl;
    case kUartLineStatus: return lineStatus(*u);
    case kUartModemStatus: {
        int bits = 0;
        if (!ensureOpen(*u) || ioctl(u->fd, TIOCMGET, &bits) != 0)
            return kModemStatusCts | kModemStatusDsr | kModemStatusDcd;
        return static_cast<std::uint8_t>(((bits & TIOCM_CTS) ? kModemStatusCts : 0) | ((bits & TIOCM_DSR) ? kModemStatusDsr : 0) |
                                         ((bits & TIOCM_RI) ? kModemStatusRi : 0) | ((bits & TIOCM_CD) ? kModemStatusDcd : 0));
    }
    case kUartScratch: return u->scratch;
    default: return 0xFF;
    }
}

UartLineSettings uartLineSettings(std::uint16_t base) {
    UartLineSettings out;
    Uart* u = portOf(base);
    if (!u || !u->haveApplied) return out;
    const termios& t = u->applied;
    static constexpr struct {
        speed_t speed;
        unsigned baud;
    } kBauds[] = {{B50, 50},     {B75, 75},     {B110, 110},     {B150, 150},     {B300, 300},
                  {B600, 600},   {B1200, 1200}, {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
                  {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    for (const auto& b : kBauds)
        if (cfgetospeed(&t) == b.speed) out.baud = b.baud;
    switch (t.c_cflag & CSIZE) {
    case CS5: out.dataBits = 5; break;
    case CS6: out.dataBits = 6; break;
    case CS7: out.dataBits = 7; break;
    default: out.dataBits = 8; break;
    }
    out.parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
    out.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    out.kernelFlowControl = (t.c_iflag & (IXON | IXOFF)) || (t.c_cflag & CRTSCTS);
    return out;
}

const char* serialDevice(std::size_t port) { return port < kPorts ? ttyOf(gUarts[port]) : nullptr; }

void uartReset() {
    for (Uart& u : gUarts) {
        if (u.fd >= 0) ::close(u.fd);
        if (u.monitorFd >= 0) ::close(u.monitorFd);
    }
    gUarts = freshUarts();
}

}  // namespace merida::bios
