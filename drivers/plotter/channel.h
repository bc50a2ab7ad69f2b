// The output channels of the plotter drivers: the printer port (hpgllj behind its
// ready gate), the serial port of hpglplot driven at the UART, and the output file
// that 'd' opens, with its 128-byte buffer and the close after 'h'.
#pragma once

#include <cstdint>
#include <string_view>

#include "drivers/core/driver.h"
#include "drivers/plotter/plotter.h"

namespace merida::plotter {

// Chooses the sink of the model for these settings and installs it for the calls
// (bindPlotter). Called once at start-up, before the vector is hooked.
void bindChannel(const PlotterModel& model, const driver::DriverSettings& settings);

// The serial port of hpglplot: select the register set (port: the row of
// dos::kSerialPorts, as the start-up's port index holds it) and program 9600 baud, 7 data bits, even parity, 1 stop bit, no UART
// interrupts, DTR and RTS off.
void serialSelect(std::uint8_t port);
void serialInitialise();
// Polls the receiver for XON/XOFF until the transmitter is empty and no XOFF holds
// us, then writes the byte. No time-out, as on the PC.
void serialSendByte(std::uint8_t byte);

}  // namespace merida::plotter
