// The entry of the reconfiguration: konfigurationOeffnen finds the installation (asking
// for its directory when this run does not know it yet) and loads its parameter file;
// the form Uminstall ("Konfiguration laden") does nothing else. The value and layer
// forms open the configuration with it too.
#pragma once

#include <string_view>

namespace merida::forms {
struct Form;
}

namespace merida::setup {

// The second row of the question for the installation's directory.
inline constexpr std::string_view kZeileInstalliert = "in dem MERIDA bereits installiert ist.";

// Finds the installation and loads MR40.PAR into the working set and the variables.
// On failure (path question left with Esc, no parameter file) the form's exit code
// becomes 32002, so the form ends before it can be edited. mitAnzeige: the paths are
// shown when -T was given (only the form Uminstall does this).
void konfigurationOeffnen(merida::forms::Form* form, bool mitAnzeige = false);

int bfmUminstall(merida::forms::Form* form);

}  // namespace merida::setup
