// The frame of setup: command line, start-up in its fixed order, the main-menu run with
// the critical-error handler in force, and the orderly end.
#pragma once

#include <string_view>

namespace merida::setup {

// The title on the background, the row above the status line, once the screen is set up.
inline constexpr std::string_view kTitelzeile = "     Installationsprogramm MERIDA 4.0";

// The whole program; returns its exit code (0 normal end, usage and rejected paths;
// 1 when setup.vvd cannot be opened, the menu cannot be loaded or the transfer buffer
// cannot be had).
int programm(int argc, char** argv);

}  // namespace merida::setup
