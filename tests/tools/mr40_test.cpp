// The CAD stand-in (mr40): where it finds its parameter file, and the drawing's file
// name it gives a plotter driver that writes files (at most the driver's 40 characters).
#include <gtest/gtest.h>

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

// MR40.PAR with the drawing directory in line 4 and the plotter on vector 78h (line 27).
std::string parameter(const std::string& zeichnung) {
    std::string s;
    for (int n = 1; n <= 79; ++n) s += (n == 4 ? zeichnung : n == 26 ? "121" : n == 27 ? "120" : "") + "\r\n";
    return s;
}

TEST_F(Mr40, TheParameterDirectoryAndTheDrawingsName) {
    ASSERT_EQ(run("hpglfile", {"DATEI", "78"}, pc.env()).exitCode, 0);
    const std::string d40 = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\";  // with MUSTER.DWG 40 characters
    const std::string d41 = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCC\\D\\";
    const struct {
        const char* name;
        std::string mrdPars;    // "" = the fixture's C:\PAR
        std::string zeichnung;  // line 4
        std::string says;       // the stand-in's plotter line
        std::string datei;      // the drawing file made (host, under C:), "" none
    } faelle[] = {
        {"MRD_PARS with its backslash", "C:\\PAR\\", "C:\\",
         "Plotter an Vektor 78h: Musterzeichnung geplottet, Dateiname an den Treiber C:\\MUSTER.DWG", "MUSTER.HP"},
        {"MRD_PARS without a trailing backslash", "", "C:\\",
         "Plotter an Vektor 78h: Musterzeichnung geplottet, Dateiname an den Treiber C:\\MUSTER.DWG", "MUSTER.HP"},
        {"a drawing name of 40 characters", "", d40,
         "Plotter an Vektor 78h: Musterzeichnung geplottet, Dateiname an den Treiber " + d40 + "MUSTER.DWG",
         "AAAAAAAA/BBBBBBBB/CCCCCCCC/MUSTER.HP"},
        {"a drawing name of 41 characters", "", d41,
         "Plotter: der Name der Zeichnungsdatei ist länger als 40 Zeichen: " + d41 + "MUSTER.DWG", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::filesystem::remove_all(pc.c("AAAAAAAA"));
        std::filesystem::remove(pc.c("MUSTER.HP"));
        std::filesystem::create_directories(pc.c("AAAAAAAA/BBBBBBBB/CCCCCCCC"));
        std::filesystem::create_directories(pc.c("AAAAAAAA/BBBBBBBB/CCCCCCC/D"));
        writeFile(par + "/MR40.PAR", parameter(f.zeichnung));
        RunResult r = f.mrdPars.empty() ? mr40() : mr40({"MRD_PARS=" + f.mrdPars});
        EXPECT_NE(r.out.find("Parameter aus C:\\PAR\\MR40.PAR"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(f.says), std::string::npos) << r.out;
        EXPECT_TRUE(f.datei.empty() || exists(pc.c(f.datei))) << f.datei;
        EXPECT_FALSE(exists(pc.c("AAAAAAAA/BBBBBBBB/CCCCCCC/D/MUSTER.HP")));
    }
}

}  // namespace
}  // namespace merida::test
