// The constant tables of the six printer drivers.
#include "drivers/printer/printers.h"

#include "drivers/printer/pcl.h"
#include "drivers/printer/pin24.h"
#include "drivers/printer/pin9.h"
#include "platform/text/cp437.h"

namespace merida::printer {
namespace {
using driver::ChannelRule;
using driver::DriverKind;

constexpr auto kPcl300Line = "║ Druckertreiber für HP-Laserjet bzw. HP-Deskjet 300 Dpi    ║"_cp;
constexpr auto kPcl150Line = "║ Druckertreiber für HP-Laserjet bzw. HP-Deskjet 150 Dpi    ║"_cp;
// Both 24-pin tables show this line, so the banner does not tell the two line widths apart.
constexpr auto kPin24Line = "║ Druckertreiber für 24-Nadel-Drucker  bei 180 Dpi          ║"_cp;
constexpr auto kPin9wideLine = "║ Druckertreiber für EPSON-komp. 9-Nadel-Drucker (136 Z)    ║"_cp;
constexpr auto kPin9Line = "║ Druckertreiber für EPSON-kompatible 9-Nadel-Drucker       ║"_cp;
}  // namespace

// The table ends after the dispatcher: the printer classes send their bytes during the call
// itself. For Pcl300 a row is 2408 / 8 = 301 bytes, so each band sends 8 * (7 + 301) = 2464 bytes.
const driver::DriverTable kPcl300Driver{"pcl300", DriverKind::Printer, ChannelRule::Lpt, kPcl300Line,
                                        dispatch<Pcl300>};
const driver::DriverTable kPcl150Driver{"pcl150", DriverKind::Printer, ChannelRule::Lpt, kPcl150Line,
                                        dispatch<Pcl150>};
// Output comes with every third band: 3 * 2448 = 7344 bytes of columns in one pass.
const driver::DriverTable kPin24aDriver{"pin24a", DriverKind::Printer, ChannelRule::Lpt, kPin24Line,
                                        dispatch<Pin24a>};
// The same template at 1440 columns, with planes and band counter of its own.
const driver::DriverTable kPin24bDriver{"pin24b", DriverKind::Printer, ChannelRule::Lpt, kPin24Line,
                                        dispatch<Pin24b>};
// 1632 columns is 0x0660, sent in the band header as 0x60, 0x06.
const driver::DriverTable kPin9wideDriver{"pin9wide", DriverKind::Printer, ChannelRule::Lpt, kPin9wideLine,
                                          dispatch<Pin9wide>};
// 960 columns is 0x03C0, sent as 0xC0, 0x03; the text commands are those of pin9wide.
const driver::DriverTable kPin9Driver{"pin9", DriverKind::Printer, ChannelRule::Lpt, kPin9Line,
                                      dispatch<Pin9>};

}  // namespace merida::printer
