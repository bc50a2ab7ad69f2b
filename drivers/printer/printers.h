// The six printer driver programs: their constant tables for the driver core.
#pragma once

#include "drivers/core/driver.h"

namespace merida::printer {

extern const driver::DriverSpec kPcl300Driver;
extern const driver::DriverSpec kPcl150Driver;
extern const driver::DriverSpec kPin24aDriver;
extern const driver::DriverSpec kPin24bDriver;
extern const driver::DriverSpec kPin9wideDriver;
extern const driver::DriverSpec kPin9Driver;

}  // namespace merida::printer
