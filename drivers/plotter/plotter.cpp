// The plotter command interface: one call from the CAD program, from the copied text
// to the replies of 'f', 'd' and 'z' and the device text of the language back end.
#include "drivers/plotter/plotter.h"

#include "drivers/plotter/hi80.h"
#include "drivers/plotter/hpgl.h"
#include "drivers/plotter/postscript.h"

namespace merida::plotter {

namespace {
Command g_command;                 // the static working storage of a call
ChannelOps g_channel{};
driver::DriverSettings g_settings;
}  // namespace

void bindPlotter(const ChannelOps& ops, const driver::DriverSettings& settings) {
    g_channel = ops;
    g_settings = settings;
    postscriptLoad();
}

Command& currentCommand() { return g_command; }

void sendNow(std::string_view line) {
    if (g_channel.send) g_channel.send(line);
}

FixedText<40> fileNameFor(const Command& cmd, std::string_view extension) {
    FixedText<40> whole;
    for (int n = 1; n <= 4; ++n) whole.append(cmd.f(n));
    std::string_view name = whole.view();
    std::size_t dot = name.find('.');
    FixedText<40> out;
    out.append(dot == std::string_view::npos ? name : name.substr(0, dot));
    out.append(extension);
    return out;
}

void plotterCall(const PlotterModel& model, driver::RegisterFrame& regs, const driver::CallerBytes& data) {
    Command& cmd = g_command;
    readCommand(cmd, regs, data);

    switch (cmd.letter) {
    case 'f': {
        bool file = model.sink == Sink::File || (model.sink == Sink::FileOrPrinter && g_settings.toFile());
        bool serial = model.sink == Sink::Serial;
        regs.cx = file ? 1 : 0;
        regs.dx = file || serial ? 0 : static_cast<std::uint16_t>(g_settings.portIndex + 1);
        return;
    }
    case 'z':
        regs.cx = model.stepCx;
        regs.dx = model.stepDx;
        return;
    case 'd':
        if (model.extension.empty()) return;  // accepted, no effect
        if (model.language == Language::PostScript) postscriptFileOpened();
        {
            bool ok = g_channel.openFile && g_channel.openFile(fileNameFor(cmd, model.extension).view(),
                                                               model.bellOnFailedOpen);
            regs.cx = ok ? 1 : 0;
        }
        return;
    case 'i':
        if (g_channel.drawingStarts) g_channel.drawingStarts();
        break;
    default:
        break;
    }

    switch (model.language) {
    case Language::Hpgl: hpglCommand(*model.hpgl, cmd); break;
    case Language::PostScript: postscriptCommand(cmd); break;
    case Language::Hi80: hi80Command(cmd); break;
    }

    if (cmd.letter == 'h' && g_channel.drawingEnds) g_channel.drawingEnds();
}

void plotterEndOfCall() { sendNow(g_command.line.view()); }

}  // namespace merida::plotter
