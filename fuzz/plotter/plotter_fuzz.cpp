// Fuzzing the plotter dispatcher of one device language: any sequence of calls with
// any CX (up to 65535, beyond what the caller sent) and any bytes. Besides the
// sanitizers, the channel checks what reaches it: no line longer than the
// 80-character line buffer, and file names of at most 40 characters whose first dot
// starts the driver's extension (all of it, unless the 40 cut it). The replies of
// 'z' are the driver's constants.
// Input: repeated [CX low][CX high][CX bytes or what is left]; for HPGL a first byte
// picks the dialect.
#include <cstdint>
#include <cstdlib>

#include "drivers/plotter/models.h"

namespace {

using namespace merida::plotter;

const PlotterModel* g_model = nullptr;

void checkLine(std::string_view line) {
    if (line.size() > kTextMax) std::abort();
}
bool openFile(std::string_view name, bool) {
    std::string_view ext = g_model->extension;
    std::size_t dot = name.find('.');
    if (name.size() > 40) std::abort();
    std::string_view tail = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    if (tail != ext.substr(0, tail.size()) || (name.size() < 40 && tail != ext)) std::abort();
    return name.size() % 2 == 0;  // some opens fail
}
void nothing() {}

const PlotterModel& modelFor(const std::uint8_t*& data, std::size_t& size) {
#if defined(FUZZ_LANGUAGE_postscript)
    (void)data, (void)size;
    return kPsPlotModel;
#elif defined(FUZZ_LANGUAGE_hi80)
    (void)data, (void)size;
    return kHi80Model;
#else
    static const PlotterModel* const kHpgl[] = {&kHpglFileModel, &kHpglLjModel, &kHpglPlotModel, &kHpglHl8Model};
    std::uint8_t pick = size ? data[0] : 0;
    if (size) ++data, --size;
    return *kHpgl[pick % 4];
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    merida::driver::DriverSettings settings;
    settings.channelName = {'D', 'A', 'T', 'E', 'I', 0};
    bindPlotter(ChannelOps{checkLine, openFile, nothing, nothing}, settings);
    const PlotterModel& model = modelFor(data, size);
    g_model = &model;
    while (size >= 2) {
        merida::driver::RegisterFrame regs;
        regs.cx = static_cast<std::uint16_t>(data[0] | data[1] << 8);
        data += 2, size -= 2;
        std::size_t have = regs.cx < size ? regs.cx : size;
        std::uint16_t cxIn = regs.cx;
        plotterCall(model, regs, merida::driver::CallerBytes(data, have));
        plotterEndOfCall();
        // Only the queries answer; every other call leaves CX as it came.
        std::uint8_t letter = have ? data[0] : 0;
        if (letter != 'f' && letter != 'z' && letter != 'd' && regs.cx != cxIn) std::abort();
        if (letter == 'z' && (regs.cx != model.stepCx || regs.dx != model.stepDx)) std::abort();
        data += have, size -= have;
    }
    return 0;
}
