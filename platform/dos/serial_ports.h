// The PC's serial ports, one row each: the name a driver's command line and pc.conf
// use, the 8250's I/O base, the host tty when no setting names one, and the setting
// that names the port monitor's file. The UART model, the plotter's channel, the
// drivers' start-up and the settings of the PC all read this table; a port is a row.
#pragma once

#include <cstdint>
#include <string_view>

namespace merida::dos {

struct SerialPort {
    std::string_view name;     // "COM1": the channel and the setting of its tty
    std::uint16_t base;        // the first of the UART's eight I/O addresses
    const char* defaultTty;    // the host tty when the setting names none
    std::string_view monitor;  // the setting naming the file that records the port's traffic
};

inline constexpr SerialPort kSerialPorts[] = {
    {"COM1", 0x3F8, "/dev/ttyS0", "COM1_MONITOR"},
    {"COM2", 0x2F8, "/dev/ttyS1", "COM2_MONITOR"},
};

// The row of the port named (exactly, upper case), else null.
constexpr const SerialPort* serialPort(std::string_view name) {
    for (const SerialPort& p : kSerialPorts)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace merida::dos
