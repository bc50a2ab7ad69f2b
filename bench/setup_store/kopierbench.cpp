// Copies every file of a host folder into another through the installation's copy
// engine (block copy, read-back, checksums, date, time and attributes), for timing
// beside cp. With --schritt each file goes through the installation copy step instead:
// the look for an existing target and for the diskette's marker "DISK#2" (which must be
// in the source folder), then the copy.
// Usage: kopierbench [--schritt] SOURCE-FOLDER TARGET-FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/forms/headless.h"
#include "setup/store/variablen.h"
#include "setup/engine/kopieren.h"

int main(int argc, char** argv) {
    bool schritt = argc == 4 && std::string_view(argv[1]) == "--schritt";
    if (argc != 3 && !schritt) {
        std::fprintf(stderr, "usage: kopierbench [--schritt] SOURCE-FOLDER TARGET-FOLDER\n");
        return 2;
    }
    const char* quelle = argv[argc - 2];
    setenv("MERIDA_DRIVE_A", quelle, 1);
    setenv("MERIDA_DRIVE_B", argv[argc - 1], 1);
    merida::forms::headless::start(25);
    merida::setup::quellPfad = "A:\\";
    merida::setup::programmPfad = "B:\\";
    int fehler = 0;
    for (const auto& e : std::filesystem::directory_iterator(quelle)) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().filename().string();
        int r = schritt ? merida::setup::kopierSchritt(name, "DISK#2", nullptr).code
                        : merida::setup::kopiereNeu("B:\\" + name, "A:\\" + name, "").code;
        if (r != 0) {
            std::fprintf(stderr, "%s: code %d\n", name.c_str(), r);
            ++fehler;
        }
    }
    return fehler ? 1 : 0;
}
