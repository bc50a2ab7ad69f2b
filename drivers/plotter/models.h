// The six plotter drivers as constant tables: language, sink, the reply of 'z', the
// extension of 'd'. The program tables (programs.h) and the tests start from these.
#pragma once

#include "drivers/plotter/hpgl.h"
#include "drivers/plotter/plotter.h"

namespace merida::plotter {

inline constexpr PlotterModel kHpglFileModel{"hpglfile", Language::Hpgl, Sink::File, &kHpglFile, 2500, 40, ".HP", false};
inline constexpr PlotterModel kHpglLjModel{"hpgllj", Language::Hpgl, Sink::GatedPrinter, &kHpglLaserJet, 2488, 40, "", false};
inline constexpr PlotterModel kHpglPlotModel{"hpglplot", Language::Hpgl, Sink::Serial, &kHpglPlot, 2488, 40, "", false};
inline constexpr PlotterModel kHpglHl8Model{"hpglhl8", Language::Hpgl, Sink::Printer, &kHpglHl8, 2488, 40, "", false};
inline constexpr PlotterModel kPsPlotModel{"psplot", Language::PostScript, Sink::FileOrPrinter, nullptr, 8819, 40, ".PS", true};
inline constexpr PlotterModel kHi80Model{"hi80", Language::Hi80, Sink::FileOrPrinter, nullptr, 10000, 0, ".PLT", true};

}  // namespace merida::plotter
