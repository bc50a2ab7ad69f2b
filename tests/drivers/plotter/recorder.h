// A stand-in channel for in-process tests of the plotter command interface: it
// records every line handed to the sink, the files 'd' asked for, and the start and
// end of drawings. Calls run exactly as the core runs them: dispatch, then the
// end-of-call send.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/core/driver.h"
#include "drivers/plotter/plotter.h"

namespace merida::plotter::test {

struct Recorder {
    std::vector<std::string> lines;   // every send, in order (empty sends included)
    std::vector<std::string> opened;  // names given to the file open
    bool openSucceeds = true;
    int starts = 0, ends = 0;

    std::string stream() const {
        std::string s;
        for (const auto& l : lines) s += l;
        return s;
    }
};

Recorder& recorder();

driver::DriverSettings settingsFor(std::string_view channel, std::uint8_t portIndex);

// Binds the recorder with these settings (the state of a freshly loaded driver).
void load(const driver::DriverSettings& s = settingsFor("LPT1", 0));

// One call with the command text; returns the registers as the caller sees them.
driver::RegisterFrame call(const PlotterModel& m, std::string_view text);

// Several calls; returns what they sent, concatenated.
std::string run(const PlotterModel& m, std::initializer_list<std::string_view> texts);

}  // namespace merida::plotter::test
