// The driver tables of the six plotter programs, handed to the driver core by each
// program's main(). The dispatchers are plain functions; in-process tests call them
// through driver::serveCall after running the table's prepare step.
#pragma once

#include "drivers/core/driver.h"

namespace merida::plotter {

extern const driver::DriverSpec kHpglFileSpec;
extern const driver::DriverSpec kHpglLjSpec;
extern const driver::DriverSpec kHpglPlotSpec;
extern const driver::DriverSpec kHpglHl8Spec;
extern const driver::DriverSpec kPsPlotSpec;
extern const driver::DriverSpec kHi80Spec;

}  // namespace merida::plotter
