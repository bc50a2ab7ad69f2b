// The main() of every driver program: the driver core started with the program's row
// of the table (drivers/programs.h). The build names the program (MERIDA_PROGRAM); the
// row is copied at compile time, so a program holds only its own driver.
#include "drivers/programs.h"

namespace {
constexpr merida::driver::DriverTable kTable = merida::driver::program(MERIDA_PROGRAM);
}

int main(int argc, char** argv) { return merida::driver::driverMain(kTable, argc, argv); }
