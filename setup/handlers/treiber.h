// The forms Drucker and Plotter of the reconfiguration: their data buffers and handlers.
// Each picks a driver from the choice list (F2), then its arguments from the driver's
// argument section; saving copies the driver program from its diskette (the
// diskettes' file list) and writes MERIDA.BAT and MR40.PAR.
#pragma once

namespace merida::forms {
struct Form;
}

namespace merida::setup {

struct DruckerPuffer { char druckerText[44]; };
struct PlotterPuffer { char plotterText[44]; };

extern DruckerPuffer dfmDrucker;
extern PlotterPuffer dfmPlotter;

// Where the chosen arguments stand in the form window, outside its fields.
inline constexpr int kArgumentZeile = 1;
inline constexpr int kArgumentSpalte = 66;

int bfmDrucker(merida::forms::Form* form);
int eflDruckeruinst(merida::forms::Form* form);
int efmDrucker(merida::forms::Form* form);
int bfmPlotter(merida::forms::Form* form);
int eflPlotteruinst(merida::forms::Form* form);
int efmPlotter(merida::forms::Form* form);

}  // namespace merida::setup
