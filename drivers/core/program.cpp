// The main() of every driver program: the driver core started with the program's table.
// The build names the table (MERIDA_DRIVER_TABLE) and the header that declares it
// (MERIDA_DRIVER_HEADER); see merida_driver_program in drivers/core/CMakeLists.txt.
#include MERIDA_DRIVER_HEADER

int main(int argc, char** argv) { return merida::driver::driverMain(MERIDA_DRIVER_TABLE, argc, argv); }
