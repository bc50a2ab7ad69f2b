// The six plotter programs as driver tables: name, channel rule, banner line, and the
// three steps the core calls (prepare once at start-up, the dispatcher and the
// end-of-call send for every call).
#include "drivers/plotter/programs.h"

#include "drivers/plotter/channel.h"
#include "drivers/plotter/models.h"
#include "platform/text/cp437.h"

namespace merida::plotter {

namespace {
using driver::CallerBytes;
using driver::ChannelRule;
using driver::DriverKind;
using driver::DriverSettings;
using driver::RegisterFrame;

// The model is a template argument, so each one gets its own plain function that fits the table's
// entry, which passes only registers and data.
template <const PlotterModel& M>
void dispatch(RegisterFrame& regs, const CallerBytes& data) {
    plotterCall(M, regs, data);
}

template <const PlotterModel& M>
void prepare(const DriverSettings& settings) {
    // Binding comes before any call is served, since the dispatcher works with whatever channel
    // and settings were installed last.
    bindChannel(M, settings);
}

// hpglplot programs its UART after the vector test, before the vector is hooked.
void prepareSerial(const DriverSettings& settings) {
    // The channel is bound first and the UART programmed second; the model is fixed because only
    // the hpglplot table uses this step.
    bindChannel(kHpglPlotModel, settings);
    serialInitialise();
}

// One function serves all six tables: the finished line lies in a buffer shared by every model, so
// no model is needed to send it.
void endOfCall() { plotterEndOfCall(); }

// The spaces before the closing bar pad each text to the same width, so a changed text needs its
// padding adjusted.
constexpr auto kFileLine = "║ Plottertreiber für Dateiausgabe in einfachem HPGL         ║"_cp;
constexpr auto kLjLine = "║ Plottertreiber für den HPLJIIIP im HPGL-Modus             ║"_cp;
// The step in this text has the same digits as the 2488 that kHpglPlotModel answers to 'z'; a
// change to one concerns the other.
constexpr auto kPlotLine = "║ Plottertreiber für HPGL-kompatible Plotter  (0.02488 mm)  ║"_cp;
constexpr auto kHl8Line = "║ Plottertreiber für den BROTHER HL-8e im HPGL-Modus        ║"_cp;
constexpr auto kPsLine = "║ Plottertreiber für POSTSCRIPT - Ausgabe                   ║"_cp;
constexpr auto kHi80Line = "║ Plottertreiber für EPSON HI-80 A4 Plotter                 ║"_cp;
}  // namespace

// The channel rule has to agree with the model's sink: Sink::File answers 'f' with CX 1 without
// looking at the settings.
const driver::DriverTable kHpglFileDriver{"hpglfile", DriverKind::Plotter, ChannelRule::FileOnly, kFileLine,
                                          dispatch<kHpglFileModel>, prepare<kHpglFileModel>, endOfCall};
// The last entry replaces the family's own interrupt line; its trailing blank separates the text
// from the vector that follows.
const driver::DriverTable kHpglLjDriver{"hpgllj",         DriverKind::Plotter,    ChannelRule::Lpt,
                                        kLjLine,          dispatch<kHpglLjModel>, prepare<kHpglLjModel>,
                                        endOfCall,        "*** Plotter - Interrupt auf "};
const driver::DriverTable kHpglPlotDriver{"hpglplot", DriverKind::Plotter, ChannelRule::Com, kPlotLine,
                                          dispatch<kHpglPlotModel>, prepareSerial, endOfCall};
const driver::DriverTable kHpglHl8Driver{"hpglhl8", DriverKind::Plotter, ChannelRule::Lpt, kHl8Line,
                                         dispatch<kHpglHl8Model>, prepare<kHpglHl8Model>, endOfCall};
// With LptOrFile the user's channel decides, and 'f' reports that choice through
// gSettings.toFile().
const driver::DriverTable kPsPlotDriver{"psplot", DriverKind::Plotter, ChannelRule::LptOrFile, kPsLine,
                                        dispatch<kPsPlotModel>, prepare<kPsPlotModel>, endOfCall};
const driver::DriverTable kHi80Driver{"hi80", DriverKind::Plotter, ChannelRule::LptOrFile, kHi80Line,
                                      dispatch<kHi80Model>, prepare<kHi80Model>, endOfCall};

}  // namespace merida::plotter
