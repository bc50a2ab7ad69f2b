// The hpglfile program: the driver core started with the hpglfile table.
#include "drivers/plotter/programs.h"

int main(int argc, char** argv) { return merida::driver::driverMain(merida::plotter::kHpglFileDriver, argc, argv); }
