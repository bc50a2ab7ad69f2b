// The driver programs, one row each: the family and the constants the program runs on,
// its program name, its DOS name, and the third line of its banner. Everything that
// lists the drivers is made from these rows: the build makes one program per row
// (drivers/CMakeLists.txt reads the program and DOS names from the rows, so a row
// starts with its family's table<...>, the program name and the DOS name on one line), the distribution holds every row
// under its DOS name, entlade ends them, and the tests, fuzzers and benchmarks go
// through them. A new driver of an existing family is its constants and one row here.
#pragma once

#include <string_view>
#include <vector>

#include "drivers/core/driver.h"
#include "drivers/plotter/programs.h"
#include "drivers/printer/printers.h"

namespace merida::driver {

inline constexpr DriverTable kPrograms[] = {
    printer::table<printer::Pcl300>("pcl300", "PCL300.EXE",
                                    "║ Druckertreiber für HP-Laserjet bzw. HP-Deskjet 300 Dpi    ║"),
    printer::table<printer::Pcl150>("pcl150", "PCL150.EXE",
                                    "║ Druckertreiber für HP-Laserjet bzw. HP-Deskjet 150 Dpi    ║"),
    printer::table<printer::Pin24a>("pin24a", "PIN24A.EXE",
                                    "║ Druckertreiber für 24-Nadel-Drucker  bei 180 Dpi          ║"),
    printer::table<printer::Pin24b>("pin24b", "PIN24B.EXE",
                                    "║ Druckertreiber für 24-Nadel-Drucker  bei 180 Dpi          ║"),
    printer::table<printer::Pin9wide>("pin9wide", "PIN9WIDE.EXE",
                                      "║ Druckertreiber für EPSON-komp. 9-Nadel-Drucker (136 Z)    ║"),
    printer::table<printer::Pin9>("pin9", "PIN9.EXE",
                                  "║ Druckertreiber für EPSON-kompatible 9-Nadel-Drucker       ║"),
    plotter::table<plotter::kHpglFileModel>("hpglfile", "HPGLFILE.EXE",
                                            "║ Plottertreiber für Dateiausgabe in einfachem HPGL         ║"),
    plotter::table<plotter::kHpglLjModel>("hpgllj", "HPGLLJ.EXE",
                                          "║ Plottertreiber für den HPLJIIIP im HPGL-Modus             ║",
                                          "*** Plotter - Interrupt auf "),
    plotter::table<plotter::kHpglPlotModel>("hpglplot", "HPGLPLOT.EXE",
                                            "║ Plottertreiber für HPGL-kompatible Plotter  (0.02488 mm)  ║"),
    plotter::table<plotter::kHpglHl8Model>("hpglhl8", "HPGLHL8.EXE",
                                           "║ Plottertreiber für den BROTHER HL-8e im HPGL-Modus        ║"),
    plotter::table<plotter::kPsPlotModel>("psplot", "PSPLOT.EXE",
                                          "║ Plottertreiber für POSTSCRIPT - Ausgabe                   ║"),
    plotter::table<plotter::kHi80Model>("hi80", "HI80.EXE",
                                        "║ Plottertreiber für EPSON HI-80 A4 Plotter                 ║"),
};

// The row of the program `name`, found at compile time; a name that is not in the
// table does not compile.
consteval const DriverTable& program(std::string_view name) {
    for (const DriverTable& d : kPrograms)
        if (d.name == name) return d;
    throw "no driver program of that name";
}

// The rows of one kind, in the order of the table.
inline std::vector<const DriverTable*> programsOf(DriverKind kind) {
    std::vector<const DriverTable*> rows;
    for (const DriverTable& d : kPrograms)
        if (d.kind == kind) rows.push_back(&d);
    return rows;
}

}  // namespace merida::driver
