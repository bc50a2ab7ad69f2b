// Copies every file of a host folder into another through the installation's copy
// engine (block copy, read-back, checksums, date, time and attributes), for timing
// beside cp. Usage: kopierbench SOURCE-FOLDER TARGET-FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/forms/headless.h"
#include "setup/install/kopieren.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kopierbench SOURCE-FOLDER TARGET-FOLDER\n");
        return 2;
    }
    setenv("MERIDA_DRIVE_A", argv[1], 1);
    setenv("MERIDA_DRIVE_B", argv[2], 1);
    merida::forms::headless::start(25);
    int fehler = 0;
    for (const auto& e : std::filesystem::directory_iterator(argv[1])) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().filename().string();
        int r = merida::setup::kopiereDatei("B:\\" + name, "A:\\" + name);
        if (r != 0) {
            std::fprintf(stderr, "%s: code %d\n", name.c_str(), r);
            ++fehler;
        }
    }
    return fehler ? 1 : 0;
}
