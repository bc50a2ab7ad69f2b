// The hpglplot program: the driver core started with the hpglplot table.
#include "drivers/plotter/programs.h"

int main(int argc, char** argv) { return merida::driver::driverMain(merida::plotter::kHpglPlotDriver, argc, argv); }
