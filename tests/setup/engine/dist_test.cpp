// The sample distribution in data/dist: every marker, every file the installation can
// ask for with the entries of data/setup.cl (the drivers in the assembled build/dist),
// and a copy of them all through the engine.
#include "tests/setup/fixture.h"
#include "setup/engine/kopieren.h"

namespace merida::setup::test {
namespace {

using DistTest = StoreTest;

const std::string kDist = std::string(MERIDA_SOURCE_DIR) + "/data/dist";

// The files of one diskette that do not depend on a choice.
struct Diskette {
    const char* name;
    std::vector<std::string> dateien;
};
const Diskette kFest[] = {
    {"DISK#2", {"MR40.MNU", "MR40.MLD", "MR40.HLP", "MR40.IDX", "MR40.DAT", "GREK.CHR", "NORM.CHR", "SANS.CHR",
                "TRIP.CHR", "SCRI.CHR", "LITT.CHR", "USE1.CHR", "USE2.CHR", "ENTLADE.EXE", "14x9.FON",
                "PRIMGRAF.RLM"}},
    {"DISK#3", {"MR40.EXE"}},
    {"DISK#4", {"MR40.OVR"}},
    {"DISK#5", {"MR40EMS.EXE"}},
    {"DISK#6", {"MR40EMS.OVR"}},
    {"DISK#7", {"WANDLER.EXE", "MUSTER.EXE"}},
    {"DISK#8", {"DXFAUS.EXE", "TABMR40.EXE"}},
};

TEST_F(DistTest, HoldsEveryMarkerAndEveryFileTheChoicesName) {
    for (const auto& d : kFest) {
        EXPECT_TRUE(std::filesystem::exists(kDist + "/" + d.name)) << d.name;
        for (const auto& f : d.dateien) EXPECT_TRUE(std::filesystem::exists(kDist + "/" + f)) << f;
    }
    ASSERT_TRUE(auswahlLesen(std::string(MERIDA_SOURCE_DIR) + "/data/setup.cl"));
    // The driver programs come from the build, which puts every one of them into the
    // distribution it assembles (build/dist), with or without a placeholder here.
    const std::string gebaut = std::string(MERIDA_BUILD_DIR) + "/dist";
    struct Abschnitt {
        const char* name;
        const char* endung;
        const std::string& ort;
    } abschnitte[] = {{"*DRUCKER", "", gebaut}, {"*PLOTTER", "", gebaut}, {"*GRAFIK", ".BGI", kDist},
                      {"*ZEIGE", ".def", kDist}};
    for (const auto& a : abschnitte) {
        abschnittWaehlen(auswahlDatei, a.name);
        ASSERT_GT(auswahlDatei.count(), 0) << a.name;
        for (int i = 0; i < auswahlDatei.count(); ++i) {
            std::string name = nameAusEintrag(auswahlDatei.entry(i));
            if (name.empty()) continue;  // an input aid without tablet
            EXPECT_TRUE(std::filesystem::exists(a.ort + "/" + name + a.endung)) << name << a.endung;
        }
    }
    // Every file says it is sample data.
    for (const auto& e : std::filesystem::directory_iterator(kDist))
        EXPECT_NE(merida::test::readFile(e.path()).find("Beispieldistribution"), std::string::npos) << e.path();
}

TEST_F(DistTest, CopiesThroughTheEngineByteForByte) {
    setenv("MERIDA_DRIVE_A", kDist.c_str(), 1);
    quellPfad = "A:\\";
    programmPfad = "C:\\MERIDA\\";
    ASSERT_EQ(dos::makeDirectory("C:\\MERIDA"), 0);
    for (const auto& d : kFest)
        for (const auto& f : d.dateien) {
            EXPECT_EQ(kopierSchritt(f, d.name, nullptr).code, 0) << f;
            EXPECT_EQ(read("c/MERIDA/" + f), merida::test::readFile(kDist + "/" + f)) << f;
        }
    EXPECT_TRUE(shown.empty()) << "every diskette was there";
}

}  // namespace
}  // namespace merida::setup::test
