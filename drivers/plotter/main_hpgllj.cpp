// The hpgllj program: the driver core started with the hpgllj table.
#include "drivers/plotter/programs.h"

int main(int argc, char** argv) { return merida::driver::driverMain(merida::plotter::kHpglLjDriver, argc, argv); }
