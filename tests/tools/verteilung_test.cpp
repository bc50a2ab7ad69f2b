// The distribution the build assembles, in both forms (build/dist and the seven
// diskettes build/disketten/DISK#2..8): every file of the sample data is there; the
// program files are the built DOS programs, executable (the forwarder under the
// drivers' DOS names, the unloader as ENTLADE.EXE, the stand-in as MR40.EXE and
// MR40EMS.EXE), each with its Linux program of the same DOS name; everything else is the sample data byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "drivers/programs.h"
#include "platform/dos/interrupts.h"
#include "tests/support/pty.h"
#include "tests/support/support.h"
#include "tools/linux_programs.h"

namespace merida::test {
namespace {

namespace fs = std::filesystem;

// The driver programs of the table, under their DOS names.
std::set<std::string> drivers() {
    std::set<std::string> names;
    for (const driver::DriverTable& d : driver::kPrograms) names.insert(std::string(d.dosName));
    return names;
}

// Every program of the distribution: the drivers, the unloader and the stand-in.
std::set<std::string> allPrograms() {
    std::set<std::string> names = drivers();
    names.insert({"ENTLADE.EXE", "MR40.EXE", "MR40EMS.EXE"});
    return names;
}

// The built DOS program (build/dos) a program of the distribution is a copy of.
std::string builtProgram(const std::string& name) {
    const fs::path dos = fs::path(MERIDA_BUILD_DIR) / "dos";
    if (name == "ENTLADE.EXE") return readFile(dos / "ENTLADE.COM");
    if (drivers().count(name)) return readFile(dos / "FORWARD.COM");
    return readFile(dos / "MR40.COM");
}

// Checks one assembled folder against its sample folder (which may lack the
// placeholder of a driver: the driver is there all the same); returns the programs seen.
std::set<std::string> compare(const fs::path& data, const fs::path& built, bool withDrivers) {
    const std::set<std::string> programs = allPrograms();
    std::set<std::string> seen, expected;
    for (const auto& e : fs::directory_iterator(data)) expected.insert(e.path().filename());
    if (withDrivers)
        for (const std::string& t : drivers()) expected.insert(t);
    for (const std::string& name : expected) {
        SCOPED_TRACE(built / name);
        fs::path g = built / name;
        if (!fs::is_regular_file(g)) {
            ADD_FAILURE() << "missing";
            continue;
        }
        if (programs.count(name)) {
            seen.insert(name);
            EXPECT_EQ(access(g.c_str(), X_OK), 0);
            EXPECT_TRUE(readFile(g) == builtProgram(name));
            // and on this host the Linux program of its DOS name runs in its place
            EXPECT_EQ(access(tools::linuxProgramOf(name).c_str(), X_OK), 0);
        } else if (name != "LIESMICH.TXT") {
            EXPECT_TRUE(readFile(g) == readFile(data / name));
        }
    }
    EXPECT_EQ(static_cast<std::ptrdiff_t>(expected.size()),
              std::distance(fs::directory_iterator(built), fs::directory_iterator()))
        << "no file more than in " << data;
    return seen;
}

TEST(Verteilung, BothFormsHoldTheBuiltProgramsUnderTheirDosNames) {
    const fs::path data = fs::path(MERIDA_SOURCE_DIR) / "data", built = MERIDA_BUILD_DIR;
    EXPECT_EQ(compare(data / "dist", built / "dist", true), allPrograms());
    std::set<std::string> onDiskettes;
    for (int n = 2; n <= 8; ++n) {
        std::string d = "disketten/DISK#" + std::to_string(n);
        for (const std::string& p : compare(data / d, built / d, n == 2)) onDiskettes.insert(p);
    }
    EXPECT_EQ(onDiskettes, allPrograms());
    // The DOS programs carry the mark by which merida knows them.
    EXPECT_EQ(readFile(built / "dist/PCL300.EXE").substr(3, 18), "MERIDA-DOS-TREIBER");
    EXPECT_EQ(readFile(built / "disketten/DISK#2/ENTLADE.EXE").substr(3, 18), "MERIDA-DOS-ENTLADE");
    EXPECT_EQ(readFile(built / "disketten/DISK#5/MR40EMS.EXE").substr(3, 15), "MERIDA-DOS-MR40");
}

// Every list the build takes from the table of driver programs holds every row: the
// programs the build makes, the driver programs of the distribution (each the forwarder,
// in build/dist and on DISK#2, and its Linux program the table's), setup.cl's entries;
// and entlade ends each.
TEST(Verteilung, EveryDriverOfTheTableIsBuiltShippedOfferedAndUnloaded) {
    std::vector<std::string> built;
    std::istringstream list(MERIDA_DRIVER_PROGRAMS);
    for (std::string p; list >> p;) built.push_back(p);
    std::vector<std::string> fromTable;
    for (const driver::DriverTable& d : driver::kPrograms) fromTable.push_back(std::string(d.name));
    EXPECT_EQ(built, fromTable) << "the build read other programs from drivers/programs.h";
    const std::string setupCl = readFile(fs::path(MERIDA_SOURCE_DIR) / "data/setup.cl");
    Pty com1;  // the serial plotter's port
    ASSERT_FALSE(com1.slaveName.empty());
    for (const driver::DriverTable& d : driver::kPrograms) {
        SCOPED_TRACE(std::string(d.name));
        const std::string bin = readFile(fs::path(MERIDA_BIN_DIR) / d.name);
        ASSERT_EQ(bin.substr(0, 4), "\x7f" "ELF");
        const std::string forwarder = readFile(fs::path(MERIDA_BUILD_DIR) / "dos/FORWARD.COM");
        EXPECT_TRUE(readFile(fs::path(MERIDA_BUILD_DIR) / "dist" / d.dosName) == forwarder);
        EXPECT_TRUE(readFile(fs::path(MERIDA_BUILD_DIR) / "disketten/DISK#2" / d.dosName) == forwarder);
        EXPECT_EQ(tools::linuxProgramOf(d.dosName), std::string(MERIDA_BIN_DIR "/") + std::string(d.name));
        EXPECT_NE(setupCl.find(std::string(d.dosName) + " "), std::string::npos) << "not offered in setup.cl";
        Pc pc;
        std::vector<std::string> env = pc.env();
        env.push_back("MERIDA_COM1=" + com1.slaveName);
        const char* channel = d.channels == driver::ChannelRule::FileOnly ? "DATEI"
                            : d.channels == driver::ChannelRule::Com    ? "COM1"
                                                                        : "LPT1";
        ASSERT_EQ(run(std::string(d.name), {channel, "60"}, env, pc.dir.path()).exitCode, 0);
        EXPECT_GT(dos::vectorOwner(pc.pcFolder(), 0x60), 0) << "did not go resident";
        EXPECT_EQ(run("entlade", {}, pc.env()).exitCode, 0);
        EXPECT_LE(dos::vectorOwner(pc.pcFolder(), 0x60), 0) << "entlade left it resident";
    }
}

}  // namespace
}  // namespace merida::test
