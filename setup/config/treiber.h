// The forms Drucker and Plotter of the reconfiguration: their data buffers and handlers.
#pragma once

namespace merida::setup {

struct DruckerPuffer { char druckerText[44]; };
struct PlotterPuffer { char plotterText[44]; };

extern DruckerPuffer dfmDrucker;
extern PlotterPuffer dfmPlotter;

}  // namespace merida::setup
