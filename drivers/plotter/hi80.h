// The HI-80 back end of hi80: the device text of one command.
#pragma once

#include "drivers/plotter/command.h"

namespace merida::plotter {

// Builds the device text of cmd. Returns nothing: replies are the command interface's
// business.
void hi80Command(Command& cmd);

}  // namespace merida::plotter
