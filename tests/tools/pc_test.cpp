// merida --pc: the emulated PC as the programs see it, each setting with its value and
// where the value comes from (a line of the configuration file, the environment, the
// default), and the file's messages on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/support.h"

namespace merida::test {
namespace {

// The line of the listing that starts with the setting's name.
std::string line(const std::string& list, const std::string& name) {
    std::istringstream in(list);
    for (std::string z; std::getline(in, z);)
        if (z.starts_with(name + " ")) return z;
    return "(keine Zeile " + name + ")";
}

TEST(PcListe, EverySettingWithItsValueAndOrigin) {
    TempDir dir;
    const std::string conf = dir / "pc.conf";
    writeFile(conf, "# the office PC\nDRIVE_C=c\nLPT1=|lp -d laser\nLPT2=/file/lpt2\nFOO=1\nDRIVE_E=e\nLPT3=e/lpt3\n");
    chmod(conf.c_str(), 0600);
    std::filesystem::create_directory(dir / "e");
    RunResult r = run("merida", {"--pc"},
                      {"MERIDA_CONF=" + conf, "MERIDA_LPT2=/env/lpt2", "XDG_RUNTIME_DIR=/run/probe"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, conf + ", Zeile 5: unbekannte Einstellung FOO\n");
    EXPECT_TRUE(r.out.starts_with("Konfigurationsdatei: " + conf + "\n")) << r.out;
    struct Expected {
        const char* name;
        std::string value, origin;
    };
    // A drive or a port file whose folder is missing is marked.
    const Expected expected[] = {
        {"DRIVE_C", dir / "c", conf + ":2; der Ordner fehlt"},
        {"DRIVE_E", dir / "e", conf + ":6"},
        {"LPT1", "|lp -d laser", conf + ":3"},
        {"LPT2", "/env/lpt2", "Umgebung (MERIDA_LPT2; ersetzt " + conf + ":4); der Ordner /env fehlt"},
        {"LPT3", dir / "e/lpt3", conf + ":7"},
        {"PC", "/run/probe/merida-pc", "Vorgabe"},
        {"DRIVE_Z", "/", "Vorgabe"},
        {"DRIVE_D", "", "Vorgabe (kein Laufwerk)"},
        {"LPT_IDLE", "10", "Vorgabe"},
        {"COM2", "/dev/ttyS1", "Vorgabe"},
    };
    for (const Expected& e : expected) {
        std::string z = line(r.out, e.name);
        EXPECT_NE(z.find(" " + e.value + " "), std::string::npos) << z;
        EXPECT_TRUE(z.ends_with(" " + e.origin)) << z;
    }
    // one line per setting: PC, 26 drives, 3 ports and their idle time, 2 serial ports and their monitors
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + 1 + 26 + 4 + 4);
}

}  // namespace
}  // namespace merida::test
