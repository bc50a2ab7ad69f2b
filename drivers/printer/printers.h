// The six printer driver programs: their constant tables for the driver core.
#pragma once

#include "drivers/core/driver.h"

namespace merida::printer {

extern const driver::DriverTable kPcl300Driver;
extern const driver::DriverTable kPcl150Driver;
extern const driver::DriverTable kPin24aDriver;
extern const driver::DriverTable kPin24bDriver;
extern const driver::DriverTable kPin9wideDriver;
extern const driver::DriverTable kPin9Driver;

}  // namespace merida::printer
