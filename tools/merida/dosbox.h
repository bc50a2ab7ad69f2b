// merida's road into DOSBox: a DOS batch file run in DOSBox with the PC's drives, its
// DOS programs' interrupt calls served by the Linux drivers through the bridge.
#pragma once

namespace merida::tools {

// merida --dosbox BATCH [ARG1 ... ARG9]: starts the bridge, writes DOSBox's
// configuration (the PC's drives mounted, COM1 on the bridge, BATCH called with the
// arguments, then exit), runs DOSBox until it ends, and ends the bridge; the drivers
// the DOS programs loaded stay resident. BATCH is a DOS path. A batch line naming a
// Linux program is refused before DOSBox starts (DOS cannot run it). Returns the exit
// code: 0 once DOSBox ran, 1 with a German message when it could not.
int runInDosBox(int count, char** args);

}  // namespace merida::tools
