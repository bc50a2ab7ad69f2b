// A printer driver program; the build names its table in MERIDA_PRINTER_DRIVER.
#include "drivers/printer/printers.h"

int main(int argc, char** argv) {
    return merida::driver::driverMain(merida::printer::MERIDA_PRINTER_DRIVER, argc, argv);
}
