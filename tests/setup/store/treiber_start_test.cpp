// The driver argument lists of setup.cl against the real driver programs: every entry
// of "*DRUCKER" and "*PLOTTER", each line of its argument section, given to the built
// program of the entry's driver name, prints the banner and hooks the vector it names.
// A wrong entry in setup.cl fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>

#include "drivers/programs.h"
#include "platform/dos/interrupts.h"
#include "platform/forms/memfile.h"
#include "setup/store/auswahl.h"
#include "tests/support/pty.h"
#include "tests/support/support.h"

namespace merida::setup::test {
namespace {

TEST(SetupClTreiber, EveryArgumentLineStartsItsDriver) {
    forms::MemoryFile cl(200, 80);
    ASSERT_TRUE(cl.readFile(std::string(MERIDA_SOURCE_DIR) + "/data/setup.cl"));
    merida::test::Pty com1, com2;  // the serial plotter's ports
    ASSERT_FALSE(com1.slaveName.empty());
    std::map<std::string, int> gestartet;  // DOS name -> argument lines started
    for (const char* abschnitt : {"*DRUCKER", "*PLOTTER"}) {
        std::vector<std::string_view> eintraege = cl.section(abschnitt);
        ASSERT_FALSE(eintraege.empty()) << abschnitt;
        for (std::string_view eintrag : eintraege) {
            std::string datei = nameAusEintrag(eintrag);  // "PCL300.EXE"
            ASSERT_TRUE(datei.size() > 4 && datei.substr(datei.size() - 4) == ".EXE") << eintrag;
            std::string programm = datei.substr(0, datei.size() - 4);
            for (char& c : programm) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::vector<std::string_view> zeilen = cl.section(abschnittAusEintrag(eintrag));
            ASSERT_FALSE(zeilen.empty()) << eintrag;
            for (std::string_view zeile : zeilen) {
                SCOPED_TRACE(programm + " " + std::string(zeile));
                std::vector<std::string> argumente;
                std::stringstream w{std::string(zeile.substr(0, 15))};  // setup uses 15 characters
                for (std::string a; w >> a;) argumente.push_back(a);
                ASSERT_EQ(argumente.size(), 2u);
                merida::test::Pc pc;
                std::vector<std::string> env = pc.env();
                env.push_back("MERIDA_COM1=" + com1.slaveName);
                env.push_back("MERIDA_COM2=" + com2.slaveName);
                merida::test::RunResult r = merida::test::run(programm, argumente, env, pc.dir.path());
                EXPECT_EQ(r.exitCode, 0);
                EXPECT_NE(r.out.find("║ MERIDA V 4.0"), std::string::npos) << r.out;
                EXPECT_NE(r.out.find("Interrupt auf " + argumente[1] + "H installiert ***"), std::string::npos) << r.out;
                std::string kanal = argumente[0] == "DATEI" ? "*** Ausgabe erfolgt in eine Datei ***"
                                                            : "*** Ausgabe erfolgt auf: " + argumente[0] + " ***";
                EXPECT_NE(r.out.find(kanal), std::string::npos) << r.out;
                int vektor = std::stoi(argumente[1], nullptr, 16);
                EXPECT_GT(dos::vectorOwner(pc.pcFolder(), static_cast<std::uint8_t>(vektor)), 0);
                ++gestartet[datei];
            }
        }
    }
    // every driver of the table, with one line for every channel it accepts
    std::map<std::string, int> erwartet;
    for (const driver::DriverTable& d : driver::kPrograms)
        erwartet[std::string(d.dosName)] = d.channels == driver::ChannelRule::Lpt         ? 3
                                           : d.channels == driver::ChannelRule::LptOrFile ? 4
                                           : d.channels == driver::ChannelRule::Com       ? 2
                                                                                          : 1;
    EXPECT_EQ(gestartet, erwartet);
}

}  // namespace
}  // namespace merida::setup::test
