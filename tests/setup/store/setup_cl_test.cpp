// data/setup.cl as shipped: every section setup reads, every entry at its offsets,
// every driver entry pointing at an argument section the driver accepts.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "drivers/programs.h"
#include "platform/forms/memfile.h"
#include "platform/text/cp437.h"
#include "setup/store/auswahl.h"

using namespace merida::setup;

namespace {

// gtest builds a new fixture object for every test, so each test reads setup.cl into a fresh
// buffer. A failed read is fatal in SetUp and keeps the test body from running.
class SetupCl : public ::testing::Test {
protected:
    merida::forms::MemoryFile cl{200, 80};
    void SetUp() override { ASSERT_TRUE(cl.readFile(MERIDA_SOURCE_DIR "/data/setup.cl")); }
    // An empty section is recorded as a failure under its name but still returned, so a loop over
    // it runs zero times. Callers that depend on a certain number of entries check the size
    // themselves.
    std::vector<std::string_view> section(const char* name) {
        auto v = cl.section(name);
        EXPECT_FALSE(v.empty()) << name;
        return v;
    }
};

// True for an empty view as well, since nothing other than a blank is found in it.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// A DOS base name: 1 to 8 upper-case letters and digits, with ext appended when given.
bool dosName(std::string_view s, std::string_view ext = {}) {
    // The length is compared first: without that, the subtraction would wrap for a name shorter
    // than ext and substr would throw. With no ext every name passes here.
    if (s.size() < ext.size() || s.substr(s.size() - ext.size()) != ext) return false;
    s.remove_suffix(ext.size());
    // Counted after the extension is gone: PCL300.EXE leaves PCL300, six characters.
    if (s.empty() || s.size() > 8) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The channels a driver's first parameter may name.
std::set<std::string> kanaeleVon(merida::driver::ChannelRule r) {
    switch (r) {
    case merida::driver::ChannelRule::Lpt: return {"LPT1", "LPT2", "LPT3"};
    case merida::driver::ChannelRule::LptOrFile: return {"LPT1", "LPT2", "LPT3", "DATEI"};
    case merida::driver::ChannelRule::Com: return {"COM1", "COM2"};
    case merida::driver::ChannelRule::FileOnly: break;
    }
    // Reached through the break of FileOnly, so every path out of the function returns a set.
    return {"DATEI"};
}

// The casts matter for CP437 text: a byte above 127 can be a negative char, for which isdigit is
// undefined.
bool twoDigits(std::string_view s) { return s.size() == 2 && std::isdigit(static_cast<unsigned char>(s[0])) && std::isdigit(static_cast<unsigned char>(s[1])); }

TEST_F(SetupCl, DriverEntriesAtTheirOffsets) {
    // driver program -> channels it accepts, and the vector it expects, from the table
    // of driver programs
    std::map<std::string, std::pair<std::set<std::string>, std::string>> treiber;
    // The vectors are kept as text because they are compared below with the tail of an argument
    // line.
    for (const merida::driver::DriverTable& d : merida::driver::kPrograms)
        treiber[std::string(d.dosName)] = {kanaeleVon(d.channels), d.kind == merida::driver::DriverKind::Printer ? "79" : "78"};
    std::set<std::string> gesehen;
    for (const char* abschnitt : {"*DRUCKER", "*PLOTTER"}) {
        auto eintraege = section(abschnitt);
        // The count alone would miss a driver listed twice in place of another; the set gesehen,
        // compared after both sections, counts a repeated name once and shows the gap.
        EXPECT_EQ(eintraege.size(), merida::driver::programsOf(std::string(abschnitt) == "*DRUCKER"
                                                                   ? merida::driver::DriverKind::Printer
                                                                   : merida::driver::DriverKind::Plotter)
                                        .size())
            << abschnitt;
        for (std::string_view e : eintraege) {
            std::string zeile(e);
            // Columns of an entry, from 0: text up to 46, blanks 47 to 49, program name 50 to 61,
            // blanks 62 to 64, argument section from 65. The check is fatal because substr throws
            // when it starts beyond the end.
            ASSERT_GT(e.size(), 65u) << zeile;
            EXPECT_NE(e[0], ' ') << zeile;
            EXPECT_TRUE(blank(e.substr(47, 3))) << zeile;
            EXPECT_TRUE(blank(e.substr(62, 3))) << zeile;
            std::string name = nameAusEintrag(e);
            EXPECT_TRUE(dosName(name, ".EXE")) << zeile;
            // The name stands left-aligned in 12 columns, the most that 8 characters plus .EXE can
            // need; PCL300.EXE has 10 and is followed by two blanks.
            EXPECT_EQ(std::string(e.substr(50, 12)), name + std::string(12 - name.size(), ' ')) << zeile;
            // Fatal, since the at() calls below throw for a name that is not in the table.
            ASSERT_TRUE(treiber.count(name)) << zeile;
            EXPECT_EQ(std::string(abschnitt) == "*DRUCKER", treiber.at(name).second == "79") << zeile;
            gesehen.insert(name);
            std::string args = abschnittAusEintrag(e);
            EXPECT_LE(args.size(), 15u);
            EXPECT_EQ(args[0], '*');
            auto liste = section(args.c_str());
            std::set<std::string> kanaele;
            for (std::string_view a : liste) {
                std::string arg(a.substr(0, 15));
                std::size_t blank = arg.find(' ');
                // Without a blank, blank + 1 would wrap to 0 and the whole argument would pass as
                // both channel and vector.
                ASSERT_NE(blank, std::string::npos) << arg;
                // The vector is everything after the first blank, so a second blank or further
                // text within the 15 characters fails the comparison below.
                std::string kanal = arg.substr(0, blank), vektor = arg.substr(blank + 1);
                EXPECT_TRUE(kanal == "LPT1" || kanal == "LPT2" || kanal == "LPT3" || kanal == "COM1" ||
                            kanal == "COM2" || kanal == "DATEI") << arg;
                EXPECT_EQ(vektor, treiber.at(name).second) << zeile << " " << arg;
                kanaele.insert(kanal);
            }
            // Equal sets mean that no accepted channel is missing and no foreign one is offered.
            EXPECT_EQ(kanaele, treiber.at(name).first) << zeile;
        }
    }
    EXPECT_EQ(gesehen.size(), treiber.size());
}

TEST_F(SetupCl, GraphicsAdaptersWithTheirTextsModesAndDrivers) {
    auto eintraege = section("*GRAFIK");
    // Fatal because the loop relies on it: six fixed texts and three resolutions make nine, and a
    // tenth entry would index past enthaelt.
    ASSERT_EQ(eintraege.size(), 9u);
    const char* const kennung[6] = {"CGA      640x200", "Hercules 720x348", "EGA      640x350",
                                    "EGA Mono 640x350", "VGA      640x480", "VGA Mono 640x480"};
    const char* const enthaelt[3] = {"800x600", "1024x768", "1280x1024"};
    std::set<std::string> namen;
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        std::string_view e = eintraege[i];
        std::string zeile(e);
        ASSERT_GT(e.size(), 50u) << zeile;
        ASSERT_LE(e.size(), 62u) << zeile;
        if (i < 6) {
            EXPECT_EQ(e.substr(0, 16), kennung[i]) << zeile;
        } else {
            // Recognition tries the fixed texts first, so a later entry that began with one would
            // be taken for that adapter, as "VGA      640x480 auch 1024x768" is taken for plain
            // VGA.
            for (const char* k : kennung) EXPECT_NE(e.substr(0, 16), k);
            EXPECT_NE(e.substr(0, 47).find(enthaelt[i - 6]), std::string_view::npos) << zeile;
        }
        // The two mode digits take columns 47 and 48, then one blank, then the driver name from
        // 50.
        EXPECT_TRUE(twoDigits(e.substr(47, 2))) << zeile;
        EXPECT_EQ(e[49], ' ') << zeile;
        std::string name = nameAusEintrag(e);
        EXPECT_TRUE(dosName(name)) << zeile;
        namen.insert(name);
    }
    for (const char* n : {"HERC", "HGSC", "TIGA", "CGA", "EGAVGA"}) EXPECT_TRUE(namen.count(n)) << n;
}

TEST_F(SetupCl, InputAidsAndTheListsOfTheForms) {
    auto zeige = section("*ZEIGE");
    int maeuse = 0, tabletts = 0;
    for (std::string_view e : zeige) {
        // An entry that ends by column 50 has no driver name and counts as a mouse; a longer one
        // is a tablet with its driver name from column 50 to the end.
        if (e.size() <= 50) {
            ++maeuse;
            EXPECT_EQ(nameAusEintrag(e), "");
        } else {
            ++tabletts;
            EXPECT_TRUE(blank(e.substr(40, 10))) << std::string(e);  // the text fits the 40-column field
            EXPECT_TRUE(dosName(e.substr(50))) << std::string(e);
        }
    }
    EXPECT_GE(maeuse, 1);
    EXPECT_GE(tabletts, 2);
    auto farben = section("*FARBEN");
    EXPECT_EQ(farben.size(), 15u);
    EXPECT_EQ(std::string(farben[14]), std::string(std::string_view("15 weiß"_cp)));
    EXPECT_EQ(farben[0], " 1 blau");
    for (std::string_view f : farben) EXPECT_LE(f.size(), 16u);
    for (std::string_view l : section("*LINIENTYP")) EXPECT_TRUE(l[0] >= '1' && l[0] <= '8');
    // nothing beyond the 200 lines and nothing longer than 80
    EXPECT_LT(cl.lines().size(), 200u);
}

}  // namespace
