// The driver tables of the six plotter programs, handed to the driver core by each
// program's main(). The dispatchers are plain functions; in-process tests call them
// through driver::serveCall after running the table's prepare step.
#pragma once

#include "drivers/core/driver.h"

namespace merida::plotter {

extern const driver::DriverSpec kHpglFileDriver;
extern const driver::DriverSpec kHpglLjDriver;
extern const driver::DriverSpec kHpglPlotDriver;
extern const driver::DriverSpec kHpglHl8Driver;
extern const driver::DriverSpec kPsPlotDriver;
extern const driver::DriverSpec kHi80Driver;

}  // namespace merida::plotter
