// Byte-exact device text of every command of the six plotter drivers, the replies of
// 'f', 'z' and 'd', and the state kept between calls, over a recording channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "drivers/plotter/models.h"
#include "tests/drivers/plotter/recorder.h"

namespace merida::plotter {
namespace {

using test::call;
using test::load;
using test::recorder;
using test::run;
using test::settingsFor;

// One row of a table: the text expected from all calls of the case joined together, so a row pins
// the order of the output but not which call sent which part.
struct TextCase {
    const PlotterModel* model;
    std::string_view commands;  // calls separated by '|'
    std::string_view expected;
};

// Runs the '|'-separated calls of one case on a freshly loaded driver.
std::string runAll(const PlotterModel& m, std::string_view commands) {
    // Loading anew for each case keeps state such as the current pen or line type from leaking
    // into the next one. A serial model gets a COM channel, and the others, the file dialect
    // included, get LPT1.
    load(settingsFor(m.sink == Sink::Serial ? "COM1" : "LPT1", 0));
    std::string out;
    while (true) {
        std::size_t bar = commands.find('|');
        out += run(m, {commands.substr(0, bar)});
        // This test has to come before remove_prefix: npos + 1 wraps to 0, so nothing would be
        // removed and the last call would repeat forever. A trailing '|' leaves an empty text,
        // which is run as a call of its own.
        if (bar == std::string_view::npos) break;
        commands.remove_prefix(bar + 1);
    }
    return out;
}

void expectTexts(std::initializer_list<TextCase> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(runAll(*c.model, c.commands), c.expected) << c.model->name << ": " << c.commands;
}

// What hpglplot sends, and hpgllj and hpglhl8 with it: every command but 'i', 'h' and
// the hpgllj pens is the same text in the three lower-case dialects.
TEST(Hpgl, ReferenceTextsOfTheThreeLowerCaseDialects) {
    // Arc angles come in tenths of a degree: 450 to 1350 starts at 45 degrees, at 1000 + 100 *
    // 0.707 = 1071 in x and y, and sweeps 90. An end before the start gives a negative sweep, as
    // 900 to 0 gives -90. A line type carries no ';' of its own, so the text of the next call
    // follows it directly, as "s5|m0,0" shows.
    const struct {
        std::string_view commands, expected;
    } cases[] = {
        {"v10", "vs 10;"},
        {"m100,200", "pu 100,200;"},
        {"m,5", "pu ,5;"},
        {"m 100, 200", "pu  100, 200;"},
        {"l100,200", "pd100,200;"},
        {"k1000,1000,100", "pu 1000,1000 ci100;"},
        {"b1000,1000,100,450,1350", "pu   1071,  1071 pd aa  1000,  1000,  90;"},
        {"b0,0,100,900,0", "pu      0,   100 pd aa     0,     0, -90;"},
        // The second comma is a character: radius ",0" reads as 0, start 360, no end.
        {"b10,20,,0,3600", "pu     10,    20 pd aa    10,    20,-360;"},
        {"s5|m0,0", "lt 3,1.8pu 0,0;"},
        {"s9", ""},
        {"s", ""},
        {"g100,150", "si      0.25,      0.25;"},
        {"n10,0", "di  1.0,  0.0;"},
        {"n-7,x", "di -0.7,  0.0;"},
        {"t10,20,HELLO", "pu10,20lbHELLO\003;"},
        {"t10,20,ABCDEFGHIJKLM", "pu10,20lbABCDEFGHIJKLM\003;"},
        {"t,,", "pu,,lb\003;"},
        {"f|z|d|dPLAN.DWG|M100,100|x1,2|", ""},
    };
    for (const PlotterModel* m : {&kHpglPlotModel, &kHpglLjModel, &kHpglHl8Model})
        for (const auto& c : cases) EXPECT_EQ(runAll(*m, c.commands), c.expected) << m->name << ": " << c.commands;
}

TEST(Hpgl, LineTypesInAllFourDialects) {
    // Indexed by the digit after 's'. The blanks around a pattern are part of the expected bytes,
    // and type 0 is a single blank.
    const std::string_view patterns[] = {" ", " 1,0.5 ", " 4,2.2 ", " 2,1 ", " 4 ", " 3,1.8", " 3,2.8", " 5,3.5 "};
    for (const PlotterModel* m : {&kHpglPlotModel, &kHpglFileModel, &kHpglLjModel, &kHpglHl8Model}) {
        std::string lt = m == &kHpglFileModel ? "LT" : "lt";
        for (char t = '0'; t <= '7'; ++t) {
            // The "xyz" tail lands in field 1 behind the digit and must not change the result: the
            // first character alone selects the type.
            std::string cmd = std::string("s") + t + "xyz";
            EXPECT_EQ(runAll(*m, cmd), lt + std::string(patterns[t - '0'])) << m->name << ' ' << t;
        }
        // 8 is the first digit past the table and sends nothing at all, not a default type.
        EXPECT_EQ(runAll(*m, "s8"), "") << m->name;
        EXPECT_EQ(runAll(*m, "s,0"), "") << m->name;  // empty field 1
    }
}

TEST(Hpgl, UpperCaseFileDialect) {
    const PlotterModel* f = &kHpglFileModel;
    // Besides the case of the letters, the blanks differ: "PU100,200;" here against "pu 100,200;"
    // in the lower-case dialects. Command letters are case-sensitive, so 'M' sends nothing.
    expectTexts({
        {f, "i", "IN;SC;IP 603,521,10603,7721;"},
        {f, "h", "PU 0,0 SP;"},
        {f, "v10", "VS10;"},
        {f, "m100,200", "PU100,200;"},
        {f, "l100,200", "PD100,200;"},
        {f, "p 3", "SP 3;"},
        {f, "g100,150", "SI      0.25,      0.25;"},
        {f, "n10,0", "DI  1.0,  0.0;"},
        {f, "t10,20,HELLO", "PU10,20LBHELLO\003;"},
        {f, "f|z|M100,100|x1,2|", ""},
    });
}

TEST(Hpgl, InitialisationHomeAndPensOfTheLowerCaseDialects) {
    const PlotterModel* p = &kHpglPlotModel;
    const PlotterModel* lj = &kHpglLjModel;
    const PlotterModel* hl = &kHpglHl8Model;
    // Field 1 of "p 3" is " 3", blank included. hpglplot copies the field as it stands, so "p3"
    // gives "sp3;". hpgllj instead looks for a digit in the second character and turns 1 to 8 into
    // a pen width; "p3" and "p 9" therefore send nothing.
    expectTexts({
        {p, "i", "\033.(;\033.I81;;17:\033.N;19:IN;SC;IP 603,521,10603,7721;"},
        {p, "h", "pu 0,0 sp;"},
        {p, "p 3", "sp 3;"},
        {p, "p3", "sp3;"},
        {p, "p", "sp;"},
        {lj, "i", "\033E\033&l1O\033%0BIN;SC;IP 603,521,10603,7721;SP1;LA1,4,2,4;PW.1;"},
        {lj, "h", "\033%0A\033E"},
        {lj, "p 1", "PW.1;"}, {lj, "p 2", "PW.3;"}, {lj, "p 3", "PW.5;"}, {lj, "p 4", "PW.7;"},
        {lj, "p 5", "PW1;"},  {lj, "p 6", "PW1.2;"}, {lj, "p 7", "PW1.5;"}, {lj, "p 8", "PW2;"},
        {lj, "p 9", ""}, {lj, "p3", ""}, {lj, "p", ""},
        {hl, "i", "\033\rGLIN;SC;IP 603,521,10603,7721;"},
        {hl, "h", "pu 0,0 sp ex \f"},
        {hl, "p 3", "sp 3;"},
    });
}

// The corners of a chord polygon line: "PU x,y PD;", "PA x,y;" or "PA x,y PU;".
bool parseCorner(const std::string& line, const char* form, int& x, int& y) {
    char tail;
    // Exactly two conversions must succeed. The form has to end in %c after its last literal: that
    // third conversion succeeds only when characters follow the complete form, and the line is
    // then refused.
    return std::sscanf(line.c_str(), form, &x, &y, &tail) == 2;
}

TEST(Hpgl, FileCircleIsAPolygonSentLineByLine) {
    load(settingsFor("DATEI", 0));
    // Remembering the count restricts the checks below to the lines sent by this one call.
    std::size_t before = recorder().lines.size();
    call(kHpglFileModel, "k1000,1000,100");
    std::vector<std::string> lines(recorder().lines.begin() + static_cast<long>(before), recorder().lines.end());
    // Radius 100 is drawn in chords of 15 degrees: 360 / 15 = 24 chords need 25 corners, the first
    // repeated as the last. Every corner is a line of its own, and the call adds no empty line
    // after them.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "PU  1100,  1000 PD;");
    EXPECT_EQ(lines[1], "PA  1097,  1026;");
    EXPECT_EQ(lines[2], "PA  1087,  1050;");
    EXPECT_EQ(lines[24], "PA  1100,  1000 PU;");
    for (std::size_t k = 1; k < 24; ++k) {
        int x = 0, y = 0;
        // Two letters, two six-character numbers, the comma and the semicolon make 16. The width
        // is checked apart because %6d skips leading blanks and would also accept narrower
        // numbers.
        ASSERT_EQ(lines[k].size(), 16u) << lines[k];
        ASSERT_TRUE(parseCorner(lines[k], "PA%6d,%6d;%c", x, y)) << lines[k];
        // Corner k lies at 15 * k degrees. A tolerance of 0.5 is what rounding to whole units may
        // cost: for k = 1, x is 1096.59 and is sent as 1097.
        double a = 15.0 * static_cast<double>(k) * M_PI / 180;
        EXPECT_NEAR(x, 1000 + 100 * std::cos(a), 0.5) << k;
        EXPECT_NEAR(y, 1000 + 100 * std::sin(a), 0.5) << k;
    }
}

TEST(Hpgl, FileArcOfNinetyDegreesAtFiveDegreeChords) {
    load(settingsFor("DATEI", 0));
    std::size_t before = recorder().lines.size();
    call(kHpglFileModel, "b5000,3000,2500,0,900");
    std::vector<std::string> lines(recorder().lines.begin() + static_cast<long>(before), recorder().lines.end());
    // Radius 2500 takes chords of 5 degrees, so 90 degrees make 18 chords and 19 corners, from
    // (7500, 3000) on the right to (5000, 5500) at the top.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "PU  7500,  3000 PD;");
    EXPECT_EQ(lines[1], "PA  7490,  3218;");
    EXPECT_EQ(lines[18], "PA  5000,  5500 PU;");
}

TEST(Hpgl, ChordAngleByRadiusAndTheEndsOfThePolygon) {
    // The circles sit on both sides of each radius limit: up to 400 the chord is 15 degrees (24
    // chords, 25 lines), up to 2000 it is 10 (37 lines), and above that 5 (73 lines). Arcs always
    // end exactly at their end angle, so one of 10 degrees with a 15 degree chord is just a start
    // and an end corner.
    const struct {
        std::string_view command;
        std::size_t lines;
    } cases[] = {
        {"k0,0,400", 25}, {"k0,0,401", 37}, {"k0,0,2000", 37}, {"k0,0,2001", 73},
        {"k0,0,", 25},                         // empty radius: 0, the smallest chords
        {"b0,0,100,900,1000", 2},              // a1 <= a0 + s: one chord
        {"b0,0,100,900,100", 2},               // end before start: one chord back
    };
    for (const auto& c : cases) {
        load(settingsFor("DATEI", 0));
        call(kHpglFileModel, c.command);
        EXPECT_EQ(recorder().lines.size(), c.lines) << c.command;
    }
    // A radius that is not a number puts every corner at the centre.
    load(settingsFor("DATEI", 0));
    call(kHpglFileModel, "k10,20,1x");
    for (const auto& l : recorder().lines) EXPECT_NE(l.find("    10,    20"), std::string::npos) << l;
    // A coordinate just below zero keeps its minus sign: sin 360 degrees is -2.4e-16.
    load(settingsFor("DATEI", 0));
    call(kHpglFileModel, "k0,0,100");
    EXPECT_EQ(recorder().lines.back(), "PA   100,    -0 PU;");
}

// A sweep of many turns stops after some hundred chords, drawing the whole circle and
// ending at its end angle with a chord no longer than the others.
TEST(Hpgl, FileSweepOfManyTurnsSkipsWholeTurnsAndKeepsTheLastPartialTurn) {
    // The end points follow from the end angle less its whole turns: 108900 tenths are 10890
    // degrees, or 30 * 360 + 90, which at radius 100 is (0, 100). 36450 tenths leave 45 degrees,
    // and 3000 * 0.707 = 2121.
    const struct {
        std::string_view command;
        double radius, chordAngle;
        int endX, endY;
    } cases[] = {
        {"b0,0,100,0,108900", 100, 15, 0, 100},        // 30 turns and a quarter at 15 degrees
        {"b0,0,3000,0,36450", 3000, 5, 2121, 2121},    // 10 turns and 45 degrees at 5
        {"b0,0,100,0,9999999999", 100, 15, 17, -99},   // ends at 279.9 degrees
        {"b0,0,100,-1e300,0", 100, 15, 100, 0},        // a start angle no step can move
    };
    for (const auto& c : cases) {
        load(settingsFor("DATEI", 0));
        call(kHpglFileModel, c.command);
        const auto& lines = recorder().lines;
        ASSERT_GE(lines.size(), 3u) << c.command;
        // Drawn in full, the first case would need 10890 / 15 = 726 chords and the second 3645 / 5
        // = 729, so both would break this limit if no turns were skipped.
        EXPECT_LE(lines.size(), 722u) << c.command;
        std::vector<std::pair<int, int>> corners;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // The first corner lowers the pen, the last one raises it and those between do
            // neither, so the expected form depends on the position in the polygon.
            const char* form = k == 0 ? "PU%6d,%6d PD;%c" : k + 1 < lines.size() ? "PA%6d,%6d;%c" : "PA%6d,%6d PU;%c";
            int x = 0, y = 0;
            ASSERT_TRUE(parseCorner(lines[k], form, x, y)) << c.command << ": " << lines[k];
            corners.emplace_back(x, y);
        }
        EXPECT_EQ(corners.back(), std::make_pair(c.endX, c.endY)) << c.command;
        // Each corner is rounded by up to half a step in x and y.
        double chord = 2 * c.radius * std::sin(c.chordAngle / 2 * M_PI / 180) + 1.5;
        std::vector<double> angles;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            auto [x, y] = corners[k];
            angles.push_back(std::atan2(y, x) * 180 / M_PI);
            if (k == 0) continue;
            auto [px, py] = corners[k - 1];
            // The limit is the true chord, 26.1 for radius 100 at 15 degrees, plus 1.5. Rounding
            // can move each end by up to 0.71, together 1.42. A jump left behind by skipped turns
            // would be longer and fail here.
            EXPECT_LE(std::hypot(x - px, y - py), chord) << c.command << ": chord " << k;
        }
        std::sort(angles.begin(), angles.end());
        // Starts with the gap across the -180/180 seam, which the loop over sorted neighbours does
        // not see. Corners visited on several turns only add gaps near zero.
        double widestGap = angles.front() + 360 - angles.back();
        for (std::size_t k = 1; k < angles.size(); ++k) widestGap = std::max(widestGap, angles[k] - angles[k - 1]);
        // The extra degree covers rounding: at radius 100, a shift of 0.71 turns a corner by about
        // 0.4 degrees, and a gap has two ends.
        EXPECT_LE(widestGap, c.chordAngle + 1) << c.command << ": the circle is not whole";
    }
}

TEST(PostScript, CommandsAndTheOnePath) {
    const PlotterModel* ps = &kPsPlotModel;
    const std::string prologue =
        "% POSTSCRIPT\n14 815 translate -90 rotate 2 setlinejoin\n"
        "/m {moveto} def /l {lineto} def /s {stroke} def /n {newpath} def\n"
        "0.25 0.25 scale n\n"
        "0 0 m 0 2212 l 3176 2212 l 3176 0 l\n"
        "closepath clip\n";
    // "s n" strokes the path so far and begins a new one, so it precedes each command that starts
    // something new; 'l' just extends the path. A line type is sent only when it changes: the
    // second s3 and an s0 right after 'i' add nothing, while s9 falls back to the solid line. Arc
    // angles are rounded to whole degrees, halves away from zero: 455 becomes 46 and -5 becomes
    // -1.
    expectTexts({
        {ps, "i", prologue},
        {ps, "h", "s showpage\r\n"},
        {ps, "m100,200", "s n\n100 200 m\n"},
        {ps, "l300,400", "300 400 l\n"},
        {ps, "k1000,1000,100", "s n\n1000 1000 100 0 360 arc\n"},
        {ps, "b1000,1000,100,455,1354", "s n\n1000 1000 100    46   135 arc\n"},
        {ps, "b0,0,10,-5,3600", "s n\n0 0 10    -1   360 arc\n"},
        {ps, "i|s3|s3", prologue + "s n\n[20 12] 0 setdash\n"},
        {ps, "i|s3|s9", prologue + "s n\n[20 12] 0 setdash\ns n\n[] 0 setdash\n"},
        {ps, "i|s0", prologue},
        {ps, "v5|g1,2|n1,0|t1,2,X|f|z|M1,1", ""},
    });
    // Indexed by the digit, but the loop starts at 1, since type 0 is already in force after 'i'
    // and would send nothing.
    const std::string_view dashes[] = {"[] 0 setdash",        "[8 16] 0 setdash",  "[48 8 8 8] 0 setdash",
                                       "[20 12] 0 setdash",   "[104 12 8 12] 0 setdash", "[44 12] 0 setdash",
                                       "[68 28] 0 setdash",   "[76 12 24 12] 0 setdash"};
    for (char t = '1'; t <= '7'; ++t)
        EXPECT_EQ(runAll(*ps, std::string("i|s") + t).substr(prologue.size()), "s n\n" + std::string(dashes[t - '0']) + "\n");
    const std::string_view widths[] = {"1", "2", "4", "6", "8", "10", "12", "15"};
    // Each pen runs on a freshly loaded driver, which is why the expected text begins with "n" and
    // not "s n".
    for (char p = '1'; p <= '8'; ++p)
        EXPECT_EQ(runAll(*ps, std::string("p ") + p), "n\n" + std::string(widths[p - '1']) + " setlinewidth\n");
}

TEST(PostScript, FirstPenAfterLoadAndAfterEveryFileOpen) {
    // The only load in this test: each call below depends on the state left by those before it, so
    // their order matters.
    load(settingsFor("DATEI", 0));
    // Raised at load: the first pen discards the clip path instead of stroking it.
    EXPECT_EQ(run(kPsPlotModel, {"p 6"}), "n\n10 setlinewidth\n");
    // Choosing the same pen again is still sent in full, unlike a repeated line type.
    EXPECT_EQ(run(kPsPlotModel, {"p 6"}), "s n\n10 setlinewidth\n");
    EXPECT_EQ(run(kPsPlotModel, {"dPLAN", "i"}).substr(0, 13), "% POSTSCRIPT\n");
    // The 'd' above raised the state again, and 'i' did not clear it, so the first pen after the
    // prologue again goes without the stroke.
    EXPECT_EQ(run(kPsPlotModel, {"p 6"}), "n\n10 setlinewidth\n");
    EXPECT_EQ(run(kPsPlotModel, {"px"}), "s n\n2 setlinewidth\n");    // no second character: width 2
    EXPECT_EQ(run(kPsPlotModel, {"p 9"}), "s n\n2 setlinewidth\n");
    // A failed open raises it too: it is raised before the file is created.
    recorder().openSucceeds = false;
    run(kPsPlotModel, {"dPLAN"});
    EXPECT_EQ(run(kPsPlotModel, {"p 1"}), "n\n1 setlinewidth\n");
}

TEST(Hi80, CommandsPassTheirFieldsThrough) {
    const PlotterModel* h = &kHi80Model;
    // 'k' is sent as a full arc by adding the angles 0 and 3600, in tenths of a degree. As in
    // hpgllj the pen digit is the second character of the field, but here a missing or unknown one
    // selects pen 1 instead of sending nothing.
    expectTexts({
        {h, "i", "df\ror\rsi35\r"},
        {h, "h", "ho\r\n"},
        {h, "v5", "vs 5\r\n"},
        {h, "m1,2", "ma 1 2\r\n"},
        {h, "l-3,40", "da -3 40\r\n"},
        {h, "k1000,1500,250", "ca 1000 1500 250 0 3600\r\n"},
        {h, "b1,2,3,4,5", "ca 1 2 3 4 5\r\n"},
        {h, "s0", "lp 60\r\nlt 0\r\n"}, {h, "s1", "lp 15\r\nlt 3\r\n"}, {h, "s2", "lp 70\r\nlt 5\r\n"},
        {h, "s3", "lp 30\r\nlt 1\r\n"}, {h, "s4", "lp 120\r\nlt 5\r\n"}, {h, "s5", "lp 55\r\nlt 4\r\n"},
        {h, "s6", "lp 85\r\nlt 4\r\n"}, {h, "s7", "lp 105\r\nlt 6\r\n"}, {h, "s9", ""},
        {h, "p 3", "sp 3\r\n"}, {h, "p 8", "sp 8\r\n"}, {h, "p3", "sp 1\r\n"}, {h, "p 9", "sp 1\r\n"},
        {h, "g1,2|n1,0|t1,2,X|f|z", ""},
    });
}

TEST(PlotterInterface, RepliesOfTheQueries) {
    // 'f' answers CX = 1 for file output and 0 for a port; DX is the printer number, one more than
    // the zero-based port, and stays 0 for a file or a COM port. The answers to 'z' depend on the
    // model, not on the channel.
    const struct {
        const PlotterModel* model;
        std::string_view channel;
        std::uint8_t port;
        std::uint16_t fCx, fDx, zCx, zDx;
    } cases[] = {
        {&kHpglFileModel, "DATEI", 0, 1, 0, 2500, 40},
        {&kHpglLjModel, "LPT2", 1, 0, 2, 2488, 40},
        {&kHpglPlotModel, "COM1", 0, 0, 0, 2488, 40},
        {&kHpglPlotModel, "COM2", 1, 0, 0, 2488, 40},
        {&kHpglHl8Model, "LPT2", 1, 0, 2, 2488, 40},
        {&kPsPlotModel, "DATEI", 0, 1, 0, 8819, 40},
        {&kPsPlotModel, "LPT3", 2, 0, 3, 8819, 40},
        {&kHi80Model, "DATEI", 0, 1, 0, 10000, 0},
        {&kHi80Model, "LPT3", 2, 0, 3, 10000, 0},
    };
    for (const auto& c : cases) {
        load(settingsFor(c.channel, c.port));
        auto f = call(*c.model, "f");
        auto z = call(*c.model, "z");
        EXPECT_EQ(f.cx, c.fCx) << c.model->name << ' ' << c.channel;
        EXPECT_EQ(f.dx, c.fDx) << c.model->name << ' ' << c.channel;
        EXPECT_EQ(z.cx, c.zCx) << c.model->name;
        EXPECT_EQ(z.dx, c.zDx) << c.model->name;
        // Every other command leaves CX at the length of its text and DX alone.
        for (std::string_view other : {"m1000,2000", "i", "M100,100", "x", "t1,2,ABC", "k1,2,3"}) {
            auto r = call(*c.model, other);
            EXPECT_EQ(r.cx, other.size()) << c.model->name << ' ' << other;
            // 0x5A5A is the value DX holds when the driver leaves it alone, so a stray write to it
            // shows up.
            EXPECT_EQ(r.dx, 0x5A5A) << c.model->name << ' ' << other;
        }
        EXPECT_TRUE(recorder().opened.empty());
    }
}

TEST(PlotterInterface, FileNamesOfD) {
    // The name is joined from the first four fields, without their commas, so "A,B,C,D,E" gives
    // "ABCD". It is cut at the first dot, even one in a folder name, and the extension is added
    // within a limit of 40 characters: 37 characters plus ".PLT" keep just ".PL", and a name of 40
    // or more leaves no room for any.
    const struct {
        const PlotterModel* model;
        std::string_view command;
        std::string_view name;
    } cases[] = {
        {&kPsPlotModel, "dC:\\A.B\\PLAN.DWG", "C:\\A.PS"},
        {&kHpglFileModel, "dC:\\ZEICHNUNGEN\\PLAN.DWG", "C:\\ZEICHNUNGEN\\PLAN.HP"},
        {&kHi80Model, "dPLAN.DWG", "PLAN.PLT"},
        {&kHi80Model, "dABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789A.XY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789A.PL"},
        {&kHpglFileModel, "dPLAN", "PLAN.HP"},              // no dot: the whole name keeps the extension
        {&kPsPlotModel, "d", ".PS"},
        {&kHpglFileModel, "dABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGH", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"},
        {&kPsPlotModel, "dA,B,C,D,E", "ABCD.PS"},
    };
    for (const auto& c : cases) {
        load(settingsFor("DATEI", 0));
        auto r = call(*c.model, c.command);
        // Has to be an ASSERT, because the next line reads element 0.
        ASSERT_EQ(recorder().opened.size(), 1u) << c.command;
        EXPECT_EQ(recorder().opened[0], c.name) << c.command;
        EXPECT_EQ(r.cx, 1);
        EXPECT_EQ(r.dx, 0x5A5A);
    }
    load(settingsFor("DATEI", 0));
    recorder().openSucceeds = false;
    // CX reports the result of the open: 1 above for success, 0 here for failure.
    EXPECT_EQ(call(kHi80Model, "dPLAN").cx, 0);
    // The port drivers accept 'd' and do nothing with it.
    for (const PlotterModel* m : {&kHpglLjModel, &kHpglPlotModel, &kHpglHl8Model}) {
        load();
        auto r = call(*m, "dPLAN.DWG");
        // 9 is the length of "dPLAN.DWG": CX comes back as it went in, so a port driver gives
        // neither of the two open results.
        EXPECT_EQ(r.cx, 9);
        EXPECT_TRUE(recorder().opened.empty());
        EXPECT_EQ(recorder().stream(), "");
    }
}

TEST(PlotterInterface, EveryCallEndsWithOneSendAndDrawingsAreFramed) {
    load(settingsFor("DATEI", 0));
    for (std::string_view t : {"f", "z", "dPLAN", "i", "M1,1", "s9", "h"}) call(kHi80Model, t);
    // Seven calls make seven entries, although "f", "M1,1" and "s9" have no text to send.
    EXPECT_EQ(recorder().lines.size(), 7u);  // also the calls that built nothing
    EXPECT_EQ(recorder().starts, 1);
    EXPECT_EQ(recorder().ends, 1);
}

}  // namespace
}  // namespace merida::plotter
