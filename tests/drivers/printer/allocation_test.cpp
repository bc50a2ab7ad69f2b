// A resident driver allocates nothing after start-up: a whole page and a text page
// through each printer dispatcher, with every operator new and every malloc of the
// process counted.
#include "tests/drivers/printer/printer_fixture.h"
#include "tests/support/heap_counter.h"

namespace merida::printer {
namespace {

TEST_F(PrinterTest, NoHeapInAnyCall) {
    const std::string band(2448, '\x5A');
    const driver::CallerBytes bytes(band);
    auto page = [&](const DriverTable& d) {
        RegisterFrame r;
        for (std::uint16_t ax : {4, 5, 1}) {
            r = {.ax = ax};
            driver::serveCall(d, r, {});
        }
        for (int b = 0; b < 255; ++b) {
            r = {.ax = 6};
            driver::serveCall(d, r, {});
            r = {.ax = 2, .cx = static_cast<std::uint16_t>(band.size())};
            driver::serveCall(d, r, bytes);
        }
        for (std::uint16_t ax : {3, 7, 8, 9, 13, 12, 10, 0, 14}) {
            r = {.ax = ax};
            driver::serveCall(d, r, {});
        }
        r = {.ax = 11, .cx = 40};
        driver::serveCall(d, r, bytes);
    };
    for (const DriverTable* d : kAllPrinters) page(*d);  // the ports open their sinks once
    long news = test::newCount(), mallocs = test::mallocCount();
    for (const DriverTable* d : kAllPrinters) page(*d);
    EXPECT_EQ(test::newCount() - news, 0);
    EXPECT_EQ(test::mallocCount() - mallocs, 0);
    EXPECT_GT(test::readFile(pc.lpt(1)).size(), 2u * 1000000);  // the pages did go out
}

}  // namespace
}  // namespace merida::printer
