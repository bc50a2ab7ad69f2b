// Fuzzes MR40.PAR: the input is the file; it is read into the working set, the set
// is loaded into the configuration variables, written and read back. The written file
// must be 79 lines with CR LF holding the set exactly, reading it back must give the
// same set, and no temporary file may be left.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/setup/keys.h"
#include "setup/store/auswahl.h"
#include "setup/store/parameter.h"
#include "setup/store/vorgabe.h"

namespace {

std::string folder;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void put(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr);
    if (size) check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);
}

std::string get(const std::string& path) {
    std::string s;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char tmpl[] = "/tmp/merida-parameter-fuzz-XXXXXX";
    check(mkdtemp(tmpl) != nullptr);
    folder = tmpl;
    setenv("MERIDA_DRIVE_C", folder.c_str(), 1);
    merida::setup::auswahlLesen(MERIDA_SOURCE_DIR "/data/setup.cl");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace merida::setup;
    merida::fuzz::typeKeys(nullptr, 0);  // an error box would take Esc
    put(folder + "/MR40.PAR", data, size);
    arbeitsSatz = kParameterSaetze[0];
    parameterLesen("C:\\MR40.PAR");
    const Satz gelesen = arbeitsSatz;
    einstellungenLaden();
    parameterSchreiben("C:\\MR40.PAR");
    std::string datei = get(folder + "/MR40.PAR");
    std::string erwartet;
    for (int n = 1; n <= kZeilen; ++n) erwartet += std::string(zeile(gelesen, n)) + "\r\n";
    check(datei == erwartet);
    check(access((folder + "/MR40.$$$").c_str(), F_OK) != 0);
    arbeitsSatz = kParameterSaetze[1];
    parameterLesen("C:\\MR40.PAR");
    check(arbeitsSatz == gelesen);
    merida::forms::freeAllWindows();
    return 0;
}
