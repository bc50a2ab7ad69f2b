// The plotter command interface shared by the six plotter drivers: the constant table
// that tells them apart, the channel operations a call uses, and the call itself.
// A call copies the caller's command text, answers the queries in CX/DX or builds
// device text, and hands finished lines to the channel.
#pragma once

#include <cstdint>
#include <string_view>

#include "drivers/core/driver.h"
#include "drivers/plotter/command.h"

namespace merida::plotter {

enum class Language : std::uint8_t { Hpgl, PostScript, Hi80 };

// Where a driver's bytes go (the channel itself is in channel.h).
enum class Sink : std::uint8_t {
    Printer,        // hpglhl8
    GatedPrinter,   // hpgllj: only while the printer was ready at 'i'
    Serial,         // hpglplot
    File,           // hpglfile
    FileOrPrinter,  // psplot, hi80: the file with channel DATEI, else the printer
};

// The four HPGL drivers differ only by this table (see hpgl.cpp).
struct HpglDialect;

// The constant table of one plotter driver.
struct PlotterModel {
    std::string_view name;
    Language language;
    Sink sink;
    const HpglDialect* hpgl;         // Language::Hpgl only
    std::uint16_t stepCx, stepDx;    // reply of 'z'
    std::string_view extension;      // ".HP", ".PS", ".PLT"; empty: 'd' has no effect
    bool bellOnFailedOpen;           // psplot, hi80
};

// What a call needs from its output channel. The real channel (channel.h) fills
// these in; tests may put a recorder in their place.
struct ChannelOps {
    // The end-of-call send: the line to the sink, then the close after 'h'.
    void (*send)(std::string_view line);
    // 'd': create the named file; true when it is open.
    bool (*openFile)(std::string_view name, bool bellOnFailure);
    // 'i', before its text: hpgllj asks whether the printer is ready, hpglplot
    // forgets an XOFF.
    void (*drawingStarts)();
    // 'h', after its text is built: a file is closed once that line is written.
    void (*drawingEnds)();
};

// Installs the channel the calls of this process use, and the settings that decide
// the reply of 'f'. Resets the state kept between calls to its state at load.
void bindPlotter(const ChannelOps& ops, const driver::DriverSettings& settings);

// One call: read the command, carry it out. The last line stays in the line buffer
// until plotterEndOfCall sends it.
void plotterCall(const PlotterModel& model, driver::RegisterFrame& regs, const driver::CallerBytes& data);

// The end-of-call step: sends the line buffer of the call (also when it is empty).
void plotterEndOfCall();

// Hands a finished line to the channel during the call (the first lines of a circle,
// the prologue).
void sendNow(std::string_view line);

// The file name 'd' builds from fields 1 to 4: cut to 40, cut before the first ".",
// the extension appended, cut to 40 again. A name without any "." keeps all of it.
FixedText<40> fileNameFor(const Command& cmd, std::string_view extension);

}  // namespace merida::plotter
