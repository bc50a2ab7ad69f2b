// The CAD stand-in (mr40): what it makes of its parameter file when that is no file,
// where it finds it, the drawing's file name it gives a plotter driver that writes files
// (at most the driver's 40 characters), how it tells a page or a drawing that did not
// reach the device, and its sample page on printers whose dots are not square.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "drivers/programs.h"
#include "tests/support/support.h"
#include "tools/mr40/muster.h"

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
    const std::string file = par + "/MR40.PAR";
    const struct {
        const char* name;
        void (*make)(const std::string&);
        const char* says;
    } cases[] = {
        {"missing", [](const std::string&) {}, "fehlt"},
        {"a folder", [](const std::string& d) { std::filesystem::create_directory(d); }, "ist ein Ordner, keine Datei"},
        {"a FIFO", [](const std::string& d) { mkfifo(d.c_str(), 0600); }, "ist keine Datei (eine FIFO oder ein Gerät)"},
        {"/dev/zero", [](const std::string& d) { std::filesystem::create_symlink("/dev/zero", d); },
         "ist keine Datei (eine FIFO oder ein Gerät)"},
        {"three lines", [](const std::string& d) { writeFile(d, "C:\\\r\nC:\\\r\n\r\n"); }, "ist unvollständig"},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        std::filesystem::remove_all(file);
        f.make(file);
        RunResult r = mr40();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, std::string("MR40: die Parameterdatei C:\\PAR\\MR40.PAR ") + f.says + ".\n");
    }
}

// MR40.PAR with the drawing directory in line 4 and the plotter on vector 78h (line 27).
std::string parameter(const std::string& drawingDir) {
    std::string s;
    for (int n = 1; n <= 79; ++n) s += (n == 4 ? drawingDir : n == 26 ? "121" : n == 27 ? "120" : "") + "\r\n";
    return s;
}

TEST_F(Mr40, TheParameterDirectoryAndTheDrawingsName) {
    ASSERT_EQ(run("hpglfile", {"DATEI", "78"}, pc.env()).exitCode, 0);
    const std::string d40 = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\";  // with MUSTER.DWG 40 characters
    const std::string d41 = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCC\\D\\";
    const struct {
        const char* name;
        std::string mrdPars;    // "" = the fixture's C:\PAR
        std::string drawingDir;  // line 4
        std::string says;       // the stand-in's plotter line
        std::string file;      // the drawing file made (host, under C:), "" none
    } cases[] = {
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
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        std::filesystem::remove_all(pc.c("AAAAAAAA"));
        std::filesystem::remove(pc.c("MUSTER.HP"));
        std::filesystem::create_directories(pc.c("AAAAAAAA/BBBBBBBB/CCCCCCCC"));
        std::filesystem::create_directories(pc.c("AAAAAAAA/BBBBBBBB/CCCCCCC/D"));
        writeFile(par + "/MR40.PAR", parameter(f.drawingDir));
        RunResult r = f.mrdPars.empty() ? mr40() : mr40({"MRD_PARS=" + f.mrdPars});
        EXPECT_NE(r.out.find("Parameter aus C:\\PAR\\MR40.PAR"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(f.says), std::string::npos) << r.out;
        EXPECT_TRUE(f.file.empty() || exists(pc.c(f.file))) << f.file;
        EXPECT_FALSE(exists(pc.c("AAAAAAAA/BBBBBBBB/CCCCCCC/D/MUSTER.HP")));
    }
}

// A page or a drawing that did not reach the device is never reported as done: the
// stand-in asks the port after it and says why it did not print, the driver's failure
// line is in drivers.log (a driver started from a script has no terminal), and merida
// ends with the stand-in's exit code, not ENTLADE's.
TEST(Mr40Verloren, APageOrADrawingThatWasLostIsSaidSo) {
    TempDir dir;
    const std::string aus = dir / "aus";  // a FIFO nobody reads: a printer that is off
    ASSERT_EQ(mkfifo(aus.c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* plotter;
        std::vector<std::string> ports;  // MERIDA_LPTn of this case
        std::string says;                // the stand-in's line
        std::string logged;              // the line in drivers.log ("" none)
    } cases[] = {
        {"a print command that fails", "HPGLFILE DATEI 78", {"MERIDA_LPT1=|false"},
         "Drucker an Vektor 79h: Musterseite nicht gedruckt: LPT1: Der Druckbefehl hat den Auftrag nicht angenommen "
         "(Code 1): false\n",
         "pcl300 79h: LPT1: Der Druckbefehl hat den Auftrag nicht angenommen (Code 1): false\n"},
        {"a port file in a folder that is not there", "HPGLFILE DATEI 78", {"MERIDA_LPT1=/nirgends/LPT1"},
         "Drucker an Vektor 79h: Musterseite nicht gedruckt: LPT1: /nirgends/LPT1 kann nicht angelegt werden, der "
         "Ordner /nirgends fehlt\n",
         "pcl300 79h: LPT1: /nirgends/LPT1 kann nicht angelegt werden, der Ordner /nirgends fehlt\n"},
        {"a printer that is off", "HPGLFILE DATEI 78", {"MERIDA_LPT1=" + aus},
         "Drucker an Vektor 79h: Musterseite nicht gedruckt: LPT1 ist nicht bereit (Status 01h)\n", ""},
        {"a plotter's print command that fails", "HPGLLJ LPT2 78", {"MERIDA_LPT2=|exit 3"},
         "Plotter an Vektor 78h: Musterzeichnung nicht geplottet: LPT2: Der Druckbefehl hat den Auftrag nicht "
         "angenommen (Code 3): exit 3\n",
         "hpgllj 78h: LPT2: Der Druckbefehl hat den Auftrag nicht angenommen (Code 3): exit 3\n"},
        {"a plotter's port file in a folder that is not there", "HPGLLJ LPT2 78", {"MERIDA_LPT2=/nirgends/LPT2"},
         "Plotter an Vektor 78h: Musterzeichnung nicht geplottet: LPT2: /nirgends/LPT2 kann nicht angelegt werden, "
         "der Ordner /nirgends fehlt\n",
         "hpgllj 78h: LPT2 ist nicht bereit (Status 01h: LPT2: /nirgends/LPT2 kann nicht angelegt werden, der Ordner "
         "/nirgends fehlt), die Zeichnung wird verworfen\n"},
        {"both went out", "HPGLLJ LPT2 78", {}, "Drucker an Vektor 79h: Musterseite mit 2408 x 3392 Punkten gedruckt.\n", ""},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        Pc pc;
        pc.install("PCL300 LPT1 79", f.plotter);
        RunResult r = pc.merida(f.ports);
        EXPECT_NE(r.out.find(f.says), std::string::npos) << r.out;
        EXPECT_EQ(r.exitCode, f.logged.empty() && f.ports.empty() ? 0 : 1) << r.out << r.err;
        std::string log = readFile(pc.pcFolder() + "/drivers.log");
        if (f.logged.empty()) {
            EXPECT_EQ(log, "");
        } else {
            // "2026-12-31 12:00:00 " and the line
            ASSERT_EQ(log.size(), 20 + f.logged.size()) << log;
            EXPECT_EQ(log.substr(20), f.logged);
            EXPECT_EQ(log[4], '-');
            EXPECT_EQ(log[13], ':');
        }
    }
}

// The sample page is drawn in the printer's dots: on the 9-pin printers a dot row is
// 1.667 times as high as a column is wide, and the circles must still be round, and
// the frame and the diagonals meet the page's corners.
TEST(Mr40Muster, TheCirclesAreRoundOnEveryPrinter) {
    // Every printer of the table of driver programs, in the geometry its dispatcher
    // gives (functions 5 and 4), as the stand-in asks for it.
    struct Printer {
        std::string printer;
        int width, height, dotHeight, density;
    };
    std::vector<Printer> printers;
    for (const driver::DriverTable* p : driver::programsOf(driver::DriverKind::Printer)) {
        driver::RegisterFrame geometry{.ax = 5}, density{.ax = 4};
        p->dispatch(geometry, driver::CallerBytes(std::string()));
        p->dispatch(density, driver::CallerBytes(std::string()));
        printers.push_back({std::string(p->name), geometry.dx + 1, geometry.cx, density.cx, density.dx});
    }
    ASSERT_FALSE(printers.empty());
    for (const auto& d : printers) {
        SCOPED_TRACE(d.printer);
        tools::Bitmap b = mr40::samplePage(d.width, d.height, d.dotHeight);
        // The outer circle across the middle row and down the middle column, inside the
        // frame (4 dots); the diagonals cross them only at the centre.
        int left = 4, top = 4, right = d.width - 5, bottom = d.height - 5;
        while (!b.black(left, d.height / 2)) ++left;
        while (!b.black(right, d.height / 2)) --right;
        while (!b.black(d.width / 2, top)) ++top;
        while (!b.black(d.width / 2, bottom)) --bottom;
        double wideMm = (right - left + 1) * 1000.0 / d.density;
        double dotHeight = (bottom - top + 1) * static_cast<double>(d.dotHeight) / d.density;
        EXPECT_NEAR(wideMm / dotHeight, 1.0, 0.01) << wideMm << " mm wide, " << dotHeight << " mm high";
        EXPECT_GT(wideMm, 100.0);
        for (int x : {0, d.width - 1})
            for (int y : {0, d.height - 1}) EXPECT_TRUE(b.black(x, y));
    }
}

}  // namespace
}  // namespace merida::test
