// The driver tables of the six plotter programs, handed to the driver core by each
// program's main(). The dispatchers are plain functions; in-process tests call them
// through driver::serveCall after running the table's prepare step.
#pragma once

#include "drivers/core/driver.h"

namespace merida::plotter {

extern const driver::DriverTable kHpglFileDriver;
extern const driver::DriverTable kHpglLjDriver;
extern const driver::DriverTable kHpglPlotDriver;
extern const driver::DriverTable kHpglHl8Driver;
extern const driver::DriverTable kPsPlotDriver;
extern const driver::DriverTable kHi80Driver;

}  // namespace merida::plotter
