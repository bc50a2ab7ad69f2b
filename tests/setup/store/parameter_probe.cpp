// Writes the initial working set to MR40.PAR once through parameterSchreiben.
// argv[1]: the DOS path. Exit code 0 when the file was written, 3 when the write
// reported a failure. The tests run it under fiu-run and with MERIDA_DOS_FAULTS.
#include "setup/store/parameter.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    return merida::setup::parameterSchreiben(argv[1]) == 0 ? 0 : 3;
}
