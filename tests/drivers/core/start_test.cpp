// Start-up rules of the driver core, for every kind of channel rule: the command line,
// the German failure lines, and the banner.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "drivers/core/driver.h"
#include "drivers/programs.h"
#include "platform/text/cp437.h"

namespace merida::driver {
namespace {

// The plotter programs, one of each channel rule.
const DriverTable& kHpglfile = program("hpglfile");
const DriverTable& kHpgllj = program("hpgllj");
const DriverTable& kHpglplot = program("hpglplot");
const DriverTable& kPsplot = program("psplot");
const DriverTable& kPcl300 = program("pcl300");

// One command line and what must come of it. In a row with ok false only the message is compared,
// so the values after it are fillers.
struct Case {
    const DriverTable* driver;
    std::vector<const char*> params;
    bool ok;
    std::string message;  // UTF-8; empty = silent
    std::string channel;
    // Counted from zero: "LPT3" gives 2. A row for "DATEI" has 0 here.
    int port;
    int vector;
    // The same vector as two hex digits of text, so "7AB" expects 0x7A above and "7A" here.
    std::string vectorText;
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, ParsesAsTheDosDriverDid) {
    const Case& c = GetParam();
    // The count covers the parameters alone, without a program name in front. An empty list passes
    // 0, which makes the parser fall back on the driver's own channel and vector.
    StartResult r = parseCommandLine(*c.driver, static_cast<int>(c.params.size()), c.params.data());
    EXPECT_EQ(r.ok, c.ok);
    // The message comes back in code page 437, while the expected texts here are UTF-8; without
    // the conversion every text with an umlaut would differ.
    EXPECT_EQ(text::toUtf8(r.message), c.message);
    if (!c.ok) return;
    EXPECT_EQ(r.settings.channel(), c.channel);
    EXPECT_EQ(r.settings.portIndex, c.port);
    EXPECT_EQ(r.settings.vectorNumber, c.vector);
    EXPECT_EQ(r.settings.vector(), c.vectorText);
}

// How gtest shows a case (also in the names ctest lists): the driver and its parameters.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.driver->name;
    for (const char* p : c.params) *os << ' ' << p;
}

// A case's name, the same in every build: its number, the driver and the parameters
// (letters and digits kept, anything else written as x).
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // The leading index keeps names apart when the replacement below makes two parameters look
    // alike, since gtest refuses duplicate names. The second row becomes "1_pcl300_lpt2".
    std::string n = std::to_string(info.index) + "_" + std::string(info.param.driver->name);
    for (const char* p : info.param.params) {
        n += '_';
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold. "DATEI.HP" turns into "DATEIxHP".
        for (const char* c = p; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : 'x';
    }
    return n;
}

const std::string kSerial = "Dieser Treiber unterstützt keine serielle Ausgabe!";
const std::string kParallel = "Dieser Treiber unterstützt keine parallele Ausgabe!";
const std::string kNoFile = "Dieser Treiber unterstützt keine Datei-Ausgabe!";
const std::string kFirst = "Der 1.Parameter konnte nicht interpretiert werden!";
// This is pcl300's wording ("kann"). hpglfile answers with "konnte", and its message for the first
// parameter has no "Der", so its rows spell both texts out.
const std::string kHex = "2.Parameter kann nicht als Hex-Zahl interpretiert werden!";
const std::string kMany = "Unzulässige Anzahl von Parametern!";

// The rows fix the order of the checks: the number of parameters, then the channel, then the
// vector. So "LPT1 1 2" on hpglfile reports the count, not the foreign channel. Channel names
// ignore case, and a longer word passes by its beginning ("LPT2XYZ", "DATEIEN"), except on
// hpglfile, which refuses "DATEI.HP". The vector needs two hex digits in capitals and the rest is
// ignored: "7AB" is 7A, while "7a" and "7" fail.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        Case{&kPcl300, {}, true, "", "LPT1", 0, 0x79, "79"},
        Case{&kPcl300, {"lpt2"}, true, "", "LPT2", 1, 0x79, "79"},
        Case{&kPcl300, {"LPT2XYZ"}, true, "", "LPT2", 1, 0x79, "79"},
        Case{&kPcl300, {"Lpt3", "80"}, true, "", "LPT3", 2, 0x80, "80"},
        Case{&kPcl300, {"LPT4"}, false, "", "", 0, 0, ""},
        Case{&kPcl300, {"LPT"}, false, "", "", 0, 0, ""},
        Case{&kPcl300, {"COM1"}, false, kSerial, "", 0, 0, ""},
        Case{&kPcl300, {"DATEI"}, false, kNoFile, "", 0, 0, ""},
        Case{&kPcl300, {"PRN"}, false, kFirst, "", 0, 0, ""},
        Case{&kPcl300, {"LPT1", "7a"}, false, kHex, "", 0, 0, ""},
        Case{&kPcl300, {"LPT1", "7AB"}, true, "", "LPT1", 0, 0x7A, "7A"},
        Case{&kPcl300, {"LPT1", "7"}, false, kHex, "", 0, 0, ""},
        Case{&kPcl300, {"LPT1", "G0"}, false, kHex, "", 0, 0, ""},
        Case{&kPcl300, {"LPT1", "79", "X"}, false, kMany, "", 0, 0, ""},
        Case{&kPcl300, {"LPT9", "7a"}, false, "", "", 0, 0, ""},  // the channel fails first
        Case{&kHpgllj, {}, true, "", "LPT1", 0, 0x78, "78"},
        Case{&kHpgllj, {"DATEI"}, false, kNoFile, "", 0, 0, ""},
        Case{&kPsplot, {"DATEIEN"}, true, "", "DATEI", 0, 0x78, "78"},
        Case{&kPsplot, {"com2"}, false, kSerial, "", 0, 0, ""},
        Case{&kHpglplot, {}, true, "", "COM1", 0, 0x78, "78"},
        Case{&kHpglplot, {"com2"}, true, "", "COM2", 1, 0x78, "78"},
        Case{&kHpglplot, {"COM1X", "7F"}, true, "", "COM1", 0, 0x7F, "7F"},
        Case{&kHpglplot, {"COM9"}, false, "", "", 0, 0, ""},  // a port the PC lacks
        Case{&kHpglplot, {"COM"}, false, "", "", 0, 0, ""},
        Case{&kHpglplot, {"LPT1"}, false, kParallel, "", 0, 0, ""},
        Case{&kHpglplot, {"DATEI"}, false, kNoFile, "", 0, 0, ""},
        Case{&kHpglplot, {"X"}, false, kFirst, "", 0, 0, ""},
        Case{&kHpglfile, {}, true, "", "DATEI", 0, 0x78, "78"},
        Case{&kHpglfile, {"datei"}, true, "", "DATEI", 0, 0x78, "78"},
        Case{&kHpglfile, {"DATEI.HP"}, false, "1.Parameter konnte nicht interpretiert werden!", "", 0, 0, ""},
        Case{&kHpglfile, {"DATEI", "7x"}, false, "2.Parameter konnte nicht als Hex-Zahl interpretiert werden!",
             "", 0, 0, ""},
        Case{&kHpglfile, {"LPT1", "1", "2"}, false, kMany, "", 0, 0, ""}),
    caseName);

// Parses the parameters and returns the six banner lines as UTF-8. The parse result is not
// checked, so pass only parameters the driver accepts.
std::array<std::string, 6> banner(const DriverTable& d, std::vector<const char*> params) {
    StartResult r = parseCommandLine(d, static_cast<int>(params.size()), params.data());
    std::array<std::string, 6> lines = bannerLines(d, r.settings);
    for (auto& l : lines) l = text::toUtf8(l);
    return lines;
}

// Measured on the raw lines, where each character is one byte. After conversion to UTF-8 a frame
// character takes three bytes and size() would no longer be the width.
TEST(Banner, FrameIsSixtyOneCharactersWide) {
    for (const DriverTable* d : programsOf(DriverKind::Printer)) {
        StartResult r = parseCommandLine(*d, 0, nullptr);
        auto lines = bannerLines(*d, r.settings);
        // Only the first four lines form the box; the two status lines below it vary in length
        // with the channel and the wording.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(lines[k].size(), 61u) << d->name << " line " << k;
        EXPECT_EQ(lines[1].substr(0, 14), "\xBA MERIDA V 4.0");
        EXPECT_EQ(lines[1].back(), '\xBA');
    }
    auto b = banner(program("pcl300"), {});
    EXPECT_EQ(b[0], "╔═══════════════════════════════════════════════════════════╗");
    EXPECT_EQ(b[2], "║ Druckertreiber für HP-Laserjet bzw. HP-Deskjet 300 Dpi    ║");
    EXPECT_EQ(b[3], "╚═══════════════════════════════════════════════════════════╝");
}

TEST(Banner, InstalledAndOutputLines) {
    EXPECT_EQ(banner(kPcl300, {})[4], "*** Drucker-Interrupt auf 79H installiert ***");
    EXPECT_EQ(banner(kPcl300, {"lpt2", "7AB"})[4], "*** Drucker-Interrupt auf 7AH installiert ***");
    EXPECT_EQ(banner(kPcl300, {"lpt2"})[5], "*** Ausgabe erfolgt auf: LPT2 ***");
    // hpgllj has blanks around the hyphen and psplot has none; the difference is expected output.
    EXPECT_EQ(banner(kHpgllj, {})[4], "*** Plotter - Interrupt auf 78H installiert ***");
    EXPECT_EQ(banner(kPsplot, {})[4], "*** Plotter-Interrupt auf 78H installiert ***");
    // Without a parameter psplot goes to LPT1 and names a file only for "DATEI", whereas hpglfile
    // announces a file by default.
    EXPECT_EQ(banner(kPsplot, {})[5], "*** Ausgabe erfolgt auf: LPT1 ***");
    EXPECT_EQ(banner(kPsplot, {"DATEI"})[5], "*** Ausgabe erfolgt in eine Datei ***");
    EXPECT_EQ(banner(kHpglfile, {})[5], "*** Ausgabe erfolgt in eine Datei ***");
    EXPECT_EQ(banner(kHpglplot, {"COM2"})[5], "*** Ausgabe erfolgt auf: COM2 ***");
}

}  // namespace
}  // namespace merida::driver
