// The forms Drucker and Plotter: a printer or plotter driver and its arguments.
#include "setup/config/treiber.h"

namespace merida::setup {

DruckerPuffer dfmDrucker{};
PlotterPuffer dfmPlotter{};

}  // namespace merida::setup
