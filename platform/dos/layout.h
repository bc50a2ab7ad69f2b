// Where the programs of the system lie on this host: in a build tree (build/bin) or
// installed (cmake --install, the Debian package: the commands in <prefix>/bin, the
// drivers and the CAD stand-in in <prefix>/libexec/merida, setup's files and the
// sample distribution in <prefix>/share/merida). An installed program finds its data
// folder from its own place, so an installation works under any prefix with no setting.
#pragma once

#include <string>

namespace merida::dos {

// The folder of the running program's file ("/usr/bin", ".../build/bin"); empty when
// the host does not say.
std::string programFolder();

// The data folder of an installed program: the folder of setup.vvd, setup.cl and the
// distribution (dist/, disketten/) beside the folder of the commands. Empty when the
// running program is not installed (a build tree has none).
std::string dataFolder();

// The folder of the programs only other programs start (the drivers, the CAD stand-in,
// the unloader, the DOSBox bridge): libexec/merida of the installation when the running
// program is an installed command, else the running program's own folder (a build
// tree, or a helper that lies there itself).
std::string helperFolder();

// The command that starts merida (the runner of MERIDA.BAT) from here, as typed into a
// new shell (UTF-8): "merida" when that name on the PATH is the merida beside this
// program (an installation whose bin folder is on the PATH), else the full path of the
// one beside it (a build tree, a prefix off the PATH), quoted for the shell where it
// needs quotes; "merida" when there is none beside it.
std::string meridaCommand();

}  // namespace merida::dos
