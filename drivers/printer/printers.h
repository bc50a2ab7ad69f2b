// The printer family's side of the table of driver programs (drivers/programs.h): the
// three printer sources and how a row of the table is made from one set of their
// constants.
#pragma once

#include "drivers/core/driver.h"
#include "drivers/printer/pcl.h"
#include "drivers/printer/pin24.h"
#include "drivers/printer/pin9.h"

namespace merida::printer {

// The table of a printer driver program running on the printer P (Pcl300, Pin24a, ...):
// parallel ports only, the family's dispatcher.
template <class P, std::size_t N>
consteval driver::DriverTable table(std::string_view name, std::string_view dosName, const char (&banner)[N]) {
    return {name, dosName, driver::DriverKind::Printer, driver::ChannelRule::Lpt, driver::bannerLine(banner),
            dispatch<P>};
}

}  // namespace merida::printer
