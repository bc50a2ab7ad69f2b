// The PostScript back end of psplot: the device text of one command, and the state it
// keeps between calls.
#pragma once

#include "drivers/plotter/command.h"

namespace merida::plotter {

// Builds the device text of cmd. Returns nothing: replies are the command interface's
// business.
void postscriptCommand(Command& cmd);

// The state kept between calls, reset when the driver is loaded.
void postscriptLoad();
void postscriptFileOpened();  // 'd' raises the first-pen flag

}  // namespace merida::plotter
