// The CAD stand-in (mr40) on its own: what it makes of its parameter file when that is
// no file, and how it tells a page or a drawing that did not reach the device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/support.h"

namespace merida::test {
namespace {

class Mr40 : public ::testing::Test {
protected:
    Pc pc;
    std::string par = pc.c("PAR");
    void SetUp() override { std::filesystem::create_directories(par); }
    RunResult mr40(std::vector<std::string> env = {}) {
        std::vector<std::string> e = pc.env();
        e.push_back("MRD_PARS=C:\\PAR");
        e.insert(e.end(), env.begin(), env.end());
        return run("mr40", {}, e, pc.dir.path());
    }
};

// Never waited for, never read without end: a folder, a FIFO and a device named
// MR40.PAR are no parameter file.
TEST_F(Mr40, OnlyARegularFileIsItsParameterFile) {
    const std::string datei = par + "/MR40.PAR";
    const struct {
        const char* name;
        void (*machen)(const std::string&);
        const char* meldung;
    } faelle[] = {
        {"missing", [](const std::string&) {}, "fehlt"},
        {"a folder", [](const std::string& d) { std::filesystem::create_directory(d); }, "ist ein Ordner, keine Datei"},
        {"a FIFO", [](const std::string& d) { mkfifo(d.c_str(), 0600); }, "ist keine Datei (eine FIFO oder ein Gerät)"},
        {"/dev/zero", [](const std::string& d) { std::filesystem::create_symlink("/dev/zero", d); },
         "ist keine Datei (eine FIFO oder ein Gerät)"},
        {"three lines", [](const std::string& d) { writeFile(d, "C:\\\r\nC:\\\r\n\r\n"); }, "ist unvollständig"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::filesystem::remove_all(datei);
        f.machen(datei);
        RunResult r = mr40();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, std::string("MR40: die Parameterdatei C:\\PAR\\MR40.PAR ") + f.meldung + ".\n");
    }
}

}  // namespace
}  // namespace merida::test
