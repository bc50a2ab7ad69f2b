// merida --pc: the emulated PC as the programs see it, each setting with its value and
// where the value comes from (a line of the configuration file, the environment, the
// default), and the file's messages on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/dos/settings.h"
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
        {"CALLER_HOLD", "10", "Vorgabe"},
        {"COM2", "/dev/ttyS1", "Vorgabe"},
    };
    for (const Expected& e : expected) {
        std::string z = line(r.out, e.name);
        EXPECT_NE(z.find(" " + e.value + " "), std::string::npos) << z;
        EXPECT_TRUE(z.ends_with(" " + e.origin)) << z;
    }
    // after the file's line, one line per setting of the PC's table, in its order
    std::istringstream listed(r.out);
    std::string z;
    std::getline(listed, z);
    for (const dos::PcSetting& s : dos::pcSettings()) {
        ASSERT_TRUE(std::getline(listed, z)) << s.name;
        EXPECT_TRUE(z.starts_with(std::string(s.name) + " ")) << z;
    }
    EXPECT_FALSE(std::getline(listed, z)) << z;
}

// A configuration file of binary junk: the first few messages, then how many more, and
// nothing of the junk's control bytes reaches the terminal.
TEST(PcListe, JunkGivesAFewMessagesAndHowManyMore) {
    TempDir dir;
    const std::string conf = dir / "pc.conf";
    std::string junk;
    unsigned x = 1;
    for (int k = 0; k < 200000; ++k) junk += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    writeFile(conf, junk);
    chmod(conf.c_str(), 0600);
    RunResult r = run("merida", {"--pc"}, {"MERIDA_CONF=" + conf});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 6) << r.err;
    std::size_t last = r.err.rfind('\n', r.err.size() - 2) + 1;
    EXPECT_TRUE(r.err.substr(last).starts_with(conf + ": und ")) << r.err.substr(last);
    EXPECT_TRUE(r.err.ends_with(" weitere Meldungen zu dieser Datei\n")) << r.err.substr(last);
    EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end(), [](char c) { return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7F; }))
        << r.err;
}

// A PC folder the programs refuse is named with where it was set: the file's line, or
// the environment variable.
TEST(PcListe, AnUnusablePcFolderIsNamedWhereItWasSet) {
    TempDir dir;
    const std::string conf = dir / "pc.conf";
    writeFile(conf, "# shared\nPC=/tmp\n");
    chmod(conf.c_str(), 0600);
    chmod(dir.path().c_str(), 0777);
    const struct {
        const char* name;
        std::vector<std::string> env;
        std::string where;
    } faelle[] = {
        {"pc.conf", {"MERIDA_CONF=" + conf}, conf + ", Zeile 2: PC=/tmp: /tmp "},
        {"environment", {"MERIDA_CONF=" + conf, "MERIDA_PC=" + dir.path()}, "MERIDA_PC=" + dir.path() + ": " + dir.path()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const char* program : {"int86", "entlade", "pcl300"}) {
            SCOPED_TRACE(program);
            std::vector<std::string> args = std::string(program) == "int86" ? std::vector<std::string>{"79", "AX=5"}
                                                                            : std::vector<std::string>{};
            RunResult r = run(program, args, f.env, dir.path());
            std::string said = r.out + r.err;
            EXPECT_NE(said.find(f.where), std::string::npos) << said;
            if (std::string(f.name) == "pc.conf") {
                EXPECT_EQ(said.find("MERIDA_PC"), std::string::npos) << said;
            }
            EXPECT_EQ(r.exitCode, std::string(program) == "pcl300" ? 0 : 1);
        }
    }
    chmod(dir.path().c_str(), 0700);
}

}  // namespace
}  // namespace merida::test
