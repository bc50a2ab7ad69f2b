// The plotter command interface: one call from the CAD program, from the copied text
// to the replies of 'f', 'd' and 'z' and the device text of the language back end.
#include "drivers/plotter/plotter.h"

#include "drivers/plotter/hi80.h"
#include "drivers/plotter/hpgl.h"
#include "drivers/plotter/postscript.h"

namespace merida::plotter {

namespace {
// plotterEndOfCall reads the line from here after plotterCall has returned, so calls must not
// overlap.
Command gCommand;                 // the static working storage of a call
ChannelOps gChannelOps{};
driver::DriverSettings gSettings;
}  // namespace

void bindPlotter(const ChannelOps& ops, const driver::DriverSettings& settings) {
    gChannelOps = ops;
    gSettings = settings;
    postscriptLoad();
}

void sendNow(std::string_view line) {
    // Until bindPlotter has installed a send operation the pointer is null, and the line is
    // dropped.
    if (gChannelOps.send) gChannelOps.send(line);
}

FixedText<40> fileNameFor(const Command& cmd, std::string_view extension) {
    FixedText<40> whole;
    for (int n = 1; n <= 4; ++n) whole.append(cmd.f(n));
    std::string_view name = whole.view();
    // Fields "PLOT" and "1.X" join to "PLOT1.X", are cut to "PLOT1", and become "PLOT1.HP" with
    // extension ".HP". Forty characters without a dot leave no room for the extension.
    std::size_t dot = name.find('.');
    FixedText<40> out;
    out.append(dot == std::string_view::npos ? name : name.substr(0, dot));
    out.append(extension);
    return out;
}

void plotterCall(const PlotterModel& model, driver::RegisterFrame& regs, const driver::CallerBytes& data) {
    Command& cmd = gCommand;
    readCommand(cmd, regs, data);

    switch (cmd.letter) {
    case 'f': {
        bool file = model.sink == Sink::File || (model.sink == Sink::FileOrPrinter && gSettings.toFile());
        bool serial = model.sink == Sink::Serial;
        regs.cx = file ? 1 : 0;
        // DX counts ports from 1, so portIndex 0 answers 1; a serial plotter answers 0 in both
        // registers.
        regs.dx = file || serial ? 0 : static_cast<std::uint16_t>(gSettings.portIndex + 1);
        return;
    }
    case 'z':
        regs.cx = model.stepCx;
        regs.dx = model.stepDx;
        return;
    case 'd':
        // CX keeps the caller's value here, unlike a failed open, which sets it to 0.
        if (model.extension.empty()) return;  // accepted, no effect
        // The flag is raised before the open is tried, so a failed open raises it too.
        if (model.language == Language::PostScript) postscriptFileOpened();
        {
            bool ok = gChannelOps.openFile && gChannelOps.openFile(fileNameFor(cmd, model.extension).view(),
                                                               model.bellOnFailedOpen);
            regs.cx = ok ? 1 : 0;
        }
        return;
    case 'i':
        // This has to precede the back end, because the PostScript prologue already goes out
        // through sendNow while 'i' is being carried out.
        if (gChannelOps.drawingStarts) gChannelOps.drawingStarts();
        break;
    default:
        break;
    }

    switch (model.language) {
    // Only models with Language::Hpgl carry a dialect; the pointer is null in the other two.
    case Language::Hpgl: hpglCommand(*model.hpgl, cmd); break;
    case Language::PostScript: postscriptCommand(cmd); break;
    case Language::Hi80: hi80Command(cmd); break;
    }

    if (cmd.letter == 'h' && gChannelOps.drawingEnds) gChannelOps.drawingEnds();
}

void plotterEndOfCall() { sendNow(gCommand.line.view()); }

}  // namespace merida::plotter
