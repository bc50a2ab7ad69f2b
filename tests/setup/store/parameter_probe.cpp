// Writes the initial working set to MR40.PAR once through parameterSchreiben, on the
// headless screen. argv[1]: the DOS path. Exit code 0 when no box was shown, 3 when a
// failure was reported. The tests run it under fiu-run and with MERIDA_DOS_FAULTS.
#include "platform/forms/headless.h"
#include "setup/store/parameter.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    merida::forms::headless::start(25);
    bool gemeldet = false;
    merida::forms::headless::onWait([&gemeldet] {
        gemeldet = true;
        return int{merida::forms::kEnter};
    });
    merida::setup::parameterSchreiben(argv[1]);
    return gemeldet ? 3 : 0;
}
