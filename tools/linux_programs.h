// Where this host's programs for the distribution's DOS names live. The distribution
// holds DOS programs (the forwarder under every driver's DOS name, ENTLADE.EXE, the
// stand-in MR40.EXE); on Linux merida runs, in place of each, the Linux program of the
// same DOS name, and the bridge starts the drivers from the same folder. The one home
// of that lookup, so an installation can point it at another folder.
#pragma once

#include <string>
#include <string_view>

namespace merida::tools {

// The folder of the Linux programs: the build's bin folder, or libexec/merida of an
// installation (the drivers, entlade, mr40 and the bridge lie there side by side).
std::string linuxProgramsFolder();

// The Linux program of a DOS program's name (PCL300.EXE, ENTLADE.EXE, MR40EMS.EXE; any
// case, a DOS path before it ignored): its path in linuxProgramsFolder(); empty for a
// name that is none of ours.
std::string linuxProgramOf(std::string_view dosName);

}  // namespace merida::tools
