// The plotter family's side of the table of driver programs (drivers/programs.h): how a
// row of the table is made from one plotter model (models.h). The channels the program
// accepts follow from the model's sink; the core calls the three steps of the table
// (prepare once at start-up, the dispatcher and the end-of-call send for every call).
// In-process tests call them through driver::serveCall after running prepare.
#pragma once

#include "drivers/core/driver.h"
#include "drivers/plotter/channel.h"
#include "drivers/plotter/models.h"

namespace merida::plotter {

template <const PlotterModel& M>
void dispatch(driver::RegisterFrame& regs, const driver::CallerBytes& data) {
    plotterCall(M, regs, data);
}

// hpglplot programs its UART after the vector test, before the vector is hooked.
template <const PlotterModel& M>
void prepare(const driver::DriverSettings& settings) {
    bindChannel(M, settings);
    if constexpr (M.sink == Sink::Serial) serialInitialise();
}

// The channels the first parameter may name, by where the bytes go.
constexpr driver::ChannelRule channelsFor(Sink sink) {
    switch (sink) {
    case Sink::File: return driver::ChannelRule::FileOnly;
    case Sink::Serial: return driver::ChannelRule::Com;
    case Sink::FileOrPrinter: return driver::ChannelRule::LptOrFile;
    case Sink::Printer:
    case Sink::GatedPrinter: break;
    }
    return driver::ChannelRule::Lpt;
}

// The table of a plotter driver program running on the model M; interruptLine is the
// fifth banner line up to the vector when it is not the family's own.
template <const PlotterModel& M, std::size_t N>
consteval driver::DriverTable table(std::string_view name, std::string_view dosName, const char (&banner)[N],
                                    std::string_view interruptLine = {}) {
    return {name,        dosName,    driver::DriverKind::Plotter, channelsFor(M.sink), driver::bannerLine(banner),
            dispatch<M>, prepare<M>, plotterEndOfCall,            interruptLine};
}

}  // namespace merida::plotter
