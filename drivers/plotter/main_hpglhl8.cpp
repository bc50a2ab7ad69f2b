// The hpglhl8 program: the driver core started with the hpglhl8 table.
#include "drivers/plotter/programs.h"

int main(int argc, char** argv) { return merida::driver::driverMain(merida::plotter::kHpglHl8Driver, argc, argv); }
