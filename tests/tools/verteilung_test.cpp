// The distribution the build assembles, in both forms (build/dist and the seven
// diskettes build/disketten/DISK#2..8): every file of the sample data is there; the
// program files are the built programs, executable; everything else is the sample
// data byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "tests/support/support.h"

namespace merida::test {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kPrograms = {"PCL300.EXE", "PCL150.EXE", "PIN24A.EXE", "PIN24B.EXE", "PIN9WIDE.EXE",
                                          "PIN9.EXE", "HPGLFILE.EXE", "HPGLLJ.EXE", "HPGLPLOT.EXE", "HPGLHL8.EXE",
                                          "PSPLOT.EXE", "HI80.EXE", "ENTLADE.EXE", "MR40.EXE", "MR40EMS.EXE"};

// Checks one assembled folder against its sample folder; returns the programs seen.
std::set<std::string> compare(const fs::path& data, const fs::path& built) {
    std::set<std::string> programs;
    for (const auto& e : fs::directory_iterator(data)) {
        std::string name = e.path().filename();
        SCOPED_TRACE(built / name);
        fs::path g = built / name;
        if (!fs::is_regular_file(g)) {
            ADD_FAILURE() << "missing";
            continue;
        }
        if (kPrograms.count(name)) {
            programs.insert(name);
            EXPECT_EQ(access(g.c_str(), X_OK), 0);
            EXPECT_EQ(readFile(g).substr(0, 4), "\x7f" "ELF");
        } else if (name != "LIESMICH.TXT") {
            EXPECT_TRUE(readFile(g) == readFile(e.path()));
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()),
              std::distance(fs::directory_iterator(built), fs::directory_iterator()))
        << "no file more than in " << data;
    return programs;
}

TEST(Verteilung, BothFormsHoldTheBuiltProgramsUnderTheirDosNames) {
    const fs::path data = fs::path(MERIDA_SOURCE_DIR) / "data", built = MERIDA_BUILD_DIR;
    EXPECT_EQ(compare(data / "dist", built / "dist"), kPrograms);
    std::set<std::string> onDiskettes;
    for (int n = 2; n <= 8; ++n) {
        std::string d = "disketten/DISK#" + std::to_string(n);
        for (const std::string& p : compare(data / d, built / d)) onDiskettes.insert(p);
    }
    EXPECT_EQ(onDiskettes, kPrograms);
    // The stand-in is the same program under both names, the drivers are the built ones.
    EXPECT_TRUE(readFile(built / "dist/MR40.EXE") == readFile(built / "dist/MR40EMS.EXE"));
    EXPECT_TRUE(readFile(built / "dist/PCL300.EXE") == readFile(built / "bin/pcl300"));
    EXPECT_TRUE(readFile(built / "disketten/DISK#3/MR40.EXE") == readFile(built / "bin/mr40"));
}

}  // namespace
}  // namespace merida::test
