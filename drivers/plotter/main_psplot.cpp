// The psplot program: the driver core started with the psplot table.
#include "drivers/plotter/programs.h"

int main(int argc, char** argv) { return merida::driver::driverMain(merida::plotter::kPsPlotDriver, argc, argv); }
