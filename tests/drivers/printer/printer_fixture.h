// In-process calls to a printer driver's dispatcher, with its port's output captured
// in a private file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/core/driver.h"
#include "drivers/programs.h"
#include "platform/bios/printer_port.h"
#include "tests/support/support.h"

namespace merida::printer {

using driver::DriverTable;
using driver::RegisterFrame;

// Every printer driver of the table of driver programs.
inline const std::vector<const DriverTable*> kAllPrinters = driver::programsOf(driver::DriverKind::Printer);

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc.exportToThisProcess();
        bios::printerReset();
        useLpt(1);
    }
    void TearDown() override { bios::printerReset(); }

    void useLpt(int n) {
        const char* params[] = {n == 1 ? "LPT1" : n == 2 ? "LPT2" : "LPT3"};
        driver::useSettings(driver::parseCommandLine(driver::program("pcl300"), 1, params).settings);
        port = n;
    }

    // One call; returns the bytes it sent to the port.
    std::string call(const DriverTable& d, RegisterFrame& r, const std::string& data = "") {
        driver::serveCall(d, r, driver::CallerBytes(data));
        std::string all = test::readFile(pc.lpt(port));
        std::string fresh = all.substr(seen);
        seen = all.size();
        return fresh;
    }
    std::string call(const DriverTable& d, std::uint16_t ax, const std::string& data = "") {
        RegisterFrame r;
        r.ax = ax;
        r.cx = static_cast<std::uint16_t>(data.size());
        return call(d, r, data);
    }

    test::Pc pc;
    int port = 1;
    std::size_t seen = 0;
};

}  // namespace merida::printer
