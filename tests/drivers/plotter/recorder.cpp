// The recording channel of the in-process plotter tests.
#include "tests/drivers/plotter/recorder.h"

#include <cstring>

namespace merida::plotter::test {

// Gives in-process plotter tests one shared log of everything the driver emits. load() empties the
// log and binds callbacks that append to it; call() then passes one command text to the dispatcher
// and runs the end-of-call step, and run() repeats that for several texts. Load before calling,
// because the log outlives each test.
Recorder& recorder() {
    static Recorder r;
    return r;
}

driver::DriverSettings settingsFor(std::string_view channel, std::uint8_t portIndex) {
    driver::DriverSettings s;
    s.portIndex = portIndex;
    // At most five bytes are copied and no terminator is added; "LPT1" fills four.
    std::memcpy(s.channelName.data(), channel.data(), channel.size() < 5 ? channel.size() : 5);
    s.vectorNumber = 0x78;
    s.vectorText = {'7', '8', 0};
    return s;
}

void load(const driver::DriverSettings& s) {
    recorder() = Recorder{};
    ChannelOps ops{
        [](std::string_view line) { recorder().lines.emplace_back(line); },
        [](std::string_view name, bool) {
            recorder().opened.emplace_back(name);
            return recorder().openSucceeds;
        },
        [] { ++recorder().starts; },
        [] { ++recorder().ends; },
    };
    bindPlotter(ops, s);
}

driver::RegisterFrame call(const PlotterModel& m, std::string_view text) {
    driver::RegisterFrame regs;
    regs.cx = static_cast<std::uint16_t>(text.size());
    regs.dx = 0x5A5A;
    plotterCall(m, regs, driver::CallerBytes(text));
    plotterEndOfCall();
    return regs;
}

std::string run(const PlotterModel& m, std::initializer_list<std::string_view> texts) {
    // Marks where this run starts, so lines logged earlier stay out of the result.
    std::size_t before = recorder().lines.size();
    for (auto t : texts) call(m, t);
    std::string s;
    for (std::size_t k = before; k < recorder().lines.size(); ++k) s += recorder().lines[k];
    return s;
}

}  // namespace merida::plotter::test
