// The hi80 program: the driver core started with the hi80 table.
#include "drivers/plotter/programs.h"

int main(int argc, char** argv) { return merida::driver::driverMain(merida::plotter::kHi80Driver, argc, argv); }
