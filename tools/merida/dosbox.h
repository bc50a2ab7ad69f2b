// merida's road into DOSBox: a DOS batch file run in DOSBox with the PC's drives, its
// DOS programs' interrupt calls served by the Linux drivers through the bridge.
#pragma once

#include <string>
#include <string_view>

namespace merida::tools {

// merida --dosbox BATCH [ARG1 ... ARG9]: starts the bridge, writes DOSBox's
// configuration (the PC's drives mounted, COM1 on the bridge, a copy of BATCH called
// from BATCH's folder with the arguments, then exit), runs DOSBox until it ends, and
// ends the bridge; the drivers the DOS programs loaded stay resident. BATCH is a DOS
// path. The copy records each program line's ERRORLEVEL and leaves out the lines naming
// a placeholder of the sample distribution (said as plain merida says it); a batch line
// naming a Linux program is refused before DOSBox starts. Returns the exit code as plain
// merida does: the highest of the DOS programs, at least 1 when a line could not run
// (a placeholder, a program not found); 1 with a German message when DOSBox could not
// run.
int runInDosBox(int count, char** args);

// For a program line on this host: when the host file is one of our DOS programs
// (they carry the mark of tools/bridge/line.h) under one of the distribution's DOS
// names, the Linux program of that name (tools/linux_programs.h), which then runs in
// its place (so the same MERIDA.BAT loads the forwarder in DOSBox and the driver
// here); otherwise empty.
std::string linuxProgramFor(const std::string& hostFile, std::string_view dosName);

}  // namespace merida::tools
