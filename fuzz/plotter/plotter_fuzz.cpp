// Fuzzing the plotter dispatcher of one device language: any sequence of calls with
// any CX (up to 65535, beyond what the caller sent) and any bytes. The channel only
// checks what reaches it: no line longer than the 80-character line buffer.
// Input: repeated [CX low][CX high][CX bytes or what is left]; for HPGL a first byte
// picks the dialect.
#include <cstdint>
#include <cstdlib>

#include "drivers/plotter/models.h"

namespace {

using namespace merida::plotter;

void checkLine(std::string_view line) {
    if (line.size() > kTextMax) std::abort();
}
bool openFile(std::string_view name, bool) { return name.size() <= 40 && !name.empty(); }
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
        data += have, size -= have;
    }
    return 0;
}
