// druckbild on what the plotter drivers write, checked against what nobody here wrote:
// one random drawing (in mm) goes through the six drivers, each in its own steps, and
// druckbild's picture of each at 300 dpi must agree with hp2xx's picture of hpglfile's
// version (hp2xx's PostScript at the pens' widths, rendered by Ghostscript) within one
// dot for 99 % of the ink both ways, labels aside; psplot's PostScript as Ghostscript
// renders it (druckbild's picture of it) is held to the same.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/pty.h"
#include "tests/support/support.h"
#include "tools/druckbild/drawing.h"
#include "tools/druckbild/page.h"
#include "tools/pbm.h"

namespace {

using merida::druckbild::Page;
using merida::test::Pc;
using merida::test::readFile;
using merida::test::RunResult;

constexpr int kDpi = 300;
constexpr double kDot = 25.4 / kDpi;  // mm

// The random drawing, in mm on an A4 sheet across, inside psplot's clip.
struct Figure {
    enum Kind { Line, Circle, Arc, Text } kind;
    double x, y, x2, y2, r, a0, a1;  // a line from (x, y) to (x2, y2); circles and arcs about (x, y)
    int pen, type;
    std::string text;
};

std::vector<Figure> randomDrawing(unsigned seed, bool dashed, bool startAboveEnd) {
    std::mt19937 g(seed);
    auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
    std::vector<Figure> d;
    for (int k = 0; k < 48; ++k) {
        Figure f{};
        f.pen = 1 + k % 8;
        f.type = dashed ? (k / 8) % 8 : 0;
        switch (k % 4) {
        case 0:
        case 1:
            f.kind = Figure::Line;
            f.x = u(20, 270), f.y = u(20, 185), f.x2 = u(20, 270), f.y2 = u(20, 185);
            break;
        case 2:
        case 3:
            f.kind = k % 4 == 2 ? Figure::Circle : Figure::Arc;
            // radii where hpglfile's chords stay within a dot of the circle: up to 400
            // steps (15°) or from 2000 to 3400 steps (5°)
            f.r = g() % 2 ? u(2, 10) : u(50.5, 80);
            f.x = u(20 + f.r, 270 - f.r), f.y = u(20 + f.r, 185 - f.r);
            f.a0 = std::round(u(0, 3000));
            f.a1 = std::round(startAboveEnd ? u(0, f.a0) : u(f.a0 + 200, 3600));
            break;
        }
        d.push_back(f);
    }
    for (int k = 0; k < 4; ++k) d.push_back(Figure{Figure::Text, u(30, 200), u(30, 170), 0, 0, 0, 0, 0, 1, 0, "LABEL" + std::to_string(k)});
    return d;
}

// The plotter calls of the drawing for a driver of `step` mm.
std::string calls(const std::vector<Figure>& d, double step, const std::string& open) {
    auto n = [&](double mm) { return std::to_string(std::lround(mm / step)); };
    std::string c = open + "i\n";
    for (const Figure& f : d) {
        c += "p " + std::to_string(f.pen) + "\ns" + std::to_string(f.type) + "\n";
        switch (f.kind) {
        case Figure::Line: c += "m" + n(f.x) + "," + n(f.y) + "\nl" + n(f.x2) + "," + n(f.y2) + "\n"; break;
        case Figure::Circle: c += "k" + n(f.x) + "," + n(f.y) + "," + n(f.r) + "\n"; break;
        case Figure::Arc:
            c += "b" + n(f.x) + "," + n(f.y) + "," + n(f.r) + "," + std::to_string(std::lround(f.a0)) + "," +
                 std::to_string(std::lround(f.a1)) + "\n";
            break;
        case Figure::Text: c += "t" + n(f.x) + "," + n(f.y) + "," + f.text + "\n"; break;
        }
    }
    return c + "h\n";
}

// A picture and where a point of the drawing (mm, y up) lies in it (dots from the top left).
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> ink;
    std::function<std::pair<double, double>(double, double)> at;    // mm to dot
    std::function<std::pair<double, double>(double, double)> back;  // dot to mm
    bool black(long x, long y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y) * width + x];
    }
};

Picture fromPage(const Page& s) {
    Picture p{s.width, s.height, s.dots(), {}, {}};
    return p;
}

Picture fromPbm(const std::string& path) {
    merida::tools::Bitmap b;
    std::string why;
    EXPECT_TRUE(merida::tools::readPbm(path, b, why)) << why;
    Picture p;
    p.width = b.width;
    p.height = b.height;
    p.ink.resize(static_cast<std::size_t>(b.width) * b.height);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) p.ink[static_cast<std::size_t>(y) * b.width + x] = b.black(x, y);
    return p;
}

// A4 across, the drawing's origin at the lower left corner `ox`, `oy` mm from the
// picture's lower left corner.
void across(Picture& p, double ox, double oy) {
    double h = p.height;
    p.at = [=](double x, double y) { return std::pair{(x + ox) / kDot, h - (y + oy) / kDot}; };
    p.back = [=](double i, double j) { return std::pair{(i + 0.5) * kDot - ox, (h - j - 0.5) * kDot - oy}; };
}

// psplot's page: A4 upright, the drawing's x axis down the page from (14, 815) points.
void psplotPage(Picture& p) {
    const double left = 14 * 25.4 / 72, top = (842 - 815) * 25.4 / 72;
    p.at = [=](double x, double y) { return std::pair{(left + y) / kDot, (top + x) / kDot}; };
    p.back = [=](double i, double j) { return std::pair{(j + 0.5) * kDot - top, (i + 0.5) * kDot - left}; };
}

// The share of a's ink (outside the labels) that has ink of b within one dot.
double agreement(const Picture& a, const Picture& b, const std::vector<Figure>& d) {
    long ink = 0, near = 0;
    for (int j = 0; j < a.height; ++j)
        for (int i = 0; i < a.width; ++i) {
            if (!a.black(i, j)) continue;
            auto [x, y] = a.back(i, j);
            bool text = false;
            for (const Figure& f : d)
                text = text || (f.kind == Figure::Text && x > f.x - 2 && x < f.x + 30 && y > f.y - 2 && y < f.y + 6);
            if (text) continue;
            ++ink;
            auto [bi, bj] = b.at(x, y);
            long ci = std::lround(bi - 0.5), cj = std::lround(bj - 0.5);
            bool found = false;
            for (long dj = -1; dj <= 1 && !found; ++dj)
                for (long di = -1; di <= 1 && !found; ++di) found = b.black(ci + di, cj + dj);
            near += found;
        }
    EXPECT_GT(ink, 10000) << "hardly any ink";
    return ink ? double(near) / double(ink) : 0;
}

// The driver's output for the drawing.
struct Driver {
    const char* program;
    std::vector<std::string> params;
    double step;     // mm
    const char* file;  // on C:, or empty: the port
};
const Driver kDrivers[] = {
    {"hpglfile", {"DATEI"}, 0.025, "Z.HP"},
    {"hpgllj", {"LPT1"}, 0.02488, ""},
    {"hpglplot", {"COM1"}, 0.02488, ""},
    {"hpglhl8", {"LPT1"}, 0.02488, ""},
    {"psplot", {"DATEI"}, 25.4 / 288, "Z.PS"},
    {"hi80", {"DATEI"}, 0.1, "Z.PLT"},
};

std::string output(const Driver& v, const std::vector<Figure>& d) {
    Pc pc;
    pc.exportToThisProcess();
    std::string open = v.file[0] ? "dC:\\Z\n" : "";
    if (std::string(v.program) == "hpglplot") {  // the plotter at the far end of a serial line
        merida::test::Pty plotter;
        setenv("MERIDA_COM1", plotter.slaveName.c_str(), 1);
        EXPECT_EQ(pc.run(v.program, v.params).exitCode, 0);
        std::string got;
        std::thread cad([&] { pc.plot("78", calls(d, v.step, open)); });
        got = plotter.readFor(3000);
        cad.join();
        got += plotter.readFor(200);
        unsetenv("MERIDA_COM1");
        return got;
    }
    EXPECT_EQ(pc.run(v.program, v.params).exitCode, 0);
    pc.plot("78", calls(d, v.step, open));
    return readFile(v.file[0] ? pc.c(v.file) : pc.lpt(1));
}

Page drawn(const std::string& bytes) {
    merida::druckbild::Reader reader(bytes);
    reader.setResolution(kDpi);
    Page s;
    EXPECT_TRUE(reader.next(s));
    EXPECT_EQ(s.error, "");
    Page more;
    EXPECT_FALSE(reader.next(more)) << "a second page";
    return s;
}

Picture ghostscript(const Pc& pc, const std::string& name);

// hp2xx's picture of hpglfile's file, its pens of `widths` (tenths of a mm, A = 1 mm, ...)
// with the ends and joins of `ends` (LA).
Picture hp2xx(const Pc& pc, const std::string& hpglfile, const std::string& widths, const std::string& ends) {
    std::string file = hpglfile;
    file.insert(file.find("IN;") + 3, ends);
    merida::test::writeFile(pc.file("ref.hp"), file);
    RunResult r = pc.run("/usr/bin/hp2xx", {"-q", "-m", "eps", "-p", widths, "-c", "11111111", "-x", "0", "-X", "11880",
                                            "-y", "0", "-Y", "8400", "-w", "297", "-h", "210", "-f", pc.file("ref.eps"),
                                            pc.file("ref.hp")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ghostscript(pc, "ref");
}

// Ghostscript's picture of hp2xx's PostScript NAME.eps at 300 dpi.
Picture ghostscript(const Pc& pc, const std::string& name) {
    RunResult r = pc.run("/usr/bin/gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pbmraw", "-r300", "-g3532x2504",
                               "-sOutputFile=" + pc.file(name + ".pbm"), pc.file(name + ".eps")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Picture p = fromPbm(pc.file(name + ".pbm"));
    // hp2xx moves its picture in by half its widest pen: "scale", then "X Y translate" (mm)
    std::istringstream eps(readFile(pc.file(name + ".eps")));
    double ox = 0, oy = 0;
    for (std::string line; std::getline(eps, line);)
        if (line.ends_with(" translate") && std::istringstream(line) >> ox >> oy) break;
    EXPECT_GT(ox, 0) << "no translate in hp2xx's PostScript";
    across(p, ox, oy);
    return p;
}

void expectAgreement(const Picture& a, const Picture& b, const std::vector<Figure>& d, double back = 0.99) {
    double ab = agreement(a, b, d), ba = agreement(b, a, d);
    EXPECT_GE(ab, 0.99) << "of druckbild's ink near the reference's";
    EXPECT_GE(ba, back) << "of the reference's ink near druckbild's";
    std::printf("    agreement %.4f / %.4f\n", ab, ba);
}

// hp2xx also sets a dot at every corner of a dotted line (LT 1), where a plotter goes on
// with the pattern; on the dotted circles (chord by chord in hpglfile's file, and as
// hp2xx cuts the arcs of the port dialects) 1 to 1.5 % of hp2xx's ink is such dots and
// has no ink of druckbild's near it. Without dotted lines both ways are above 99 %.
constexpr double kDotted = 0.98;

// Every line type and pen, arcs whose start lies above their end (hpglfile draws the
// chord), labels: druckbild and hp2xx on the same file.
TEST(DruckbildPlotter, HpglfileAsHp2xxDrawsIt) {
    std::vector<Figure> d = randomDrawing(32, true, true);
    std::string file = output(kDrivers[0], d);
    ASSERT_FALSE(file.empty());
    Page s = drawn(file);
    EXPECT_EQ(s.kind, merida::druckbild::Kind::Hpgl);
    Picture mine = fromPage(s);
    across(mine, 0, 0);
    Pc pc;
    expectAgreement(mine, hp2xx(pc, file, "1357ACFK", "LA1,4,2,4;"), d, kDotted);
}

// Every line type and pen, arcs whose start lies above their end (the port dialects
// turn back, clockwise), labels: druckbild on hpgllj's port file, and hp2xx on the same
// instructions, each ended by ";" and in upper case as hp2xx reads them, in hpgllj's
// step and with the pen widths and line ends the instructions set.
TEST(DruckbildPlotter, HpglljAsHp2xxDrawsItsInstructions) {
    std::vector<Figure> d = randomDrawing(29, true, true);
    std::string port = output(kDrivers[1], d);
    Page s = drawn(port);
    EXPECT_EQ(s.kind, merida::druckbild::Kind::Hpgl2);
    Picture mine = fromPage(s);
    across(mine, 0, 0);
    std::size_t from = port.find("\033%0B"), to = port.find("\033%0A");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string hpgl;
    bool label = false;
    for (std::size_t k = from + 4; k < to; ++k) {
        char c = port[k];
        if (!label && c >= 'a' && c <= 'z' && port[k + 1] >= 'a' && port[k + 1] <= 'z') {  // an instruction
            hpgl += ';';
            hpgl += static_cast<char>(c - 32);
            hpgl += static_cast<char>(port[++k] - 32);
            label = c == 'l' && port[k] == 'b';
            continue;
        }
        if (c == 3) label = false;
        hpgl += c;
    }
    Pc pc;
    merida::test::writeFile(pc.file("lj.hp"), hpgl);
    RunResult r = pc.run("/usr/bin/hp2xx", {"-q", "-m", "eps", "-c", "11111111", "-x", "0", "-X", "11937", "-y", "0", "-Y",
                                            "8440", "-w", "297", "-h", "210", "-f", pc.file("lj.eps"), pc.file("lj.hp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectAgreement(mine, ghostscript(pc, "lj"), d, kDotted);
}

// The same drawing, solid, through all six drivers, each beside hp2xx's picture of
// hpglfile's version (the line types and arcs ending below their start are each
// language's own: psplot's dashes are not HPGL's, and the port dialects' arcs turn the
// other way).
TEST(DruckbildPlotter, EveryDriverAsHp2xxDrawsHpglfile) {
    std::vector<Figure> d = randomDrawing(7, false, false);
    std::string reference = output(kDrivers[0], d);
    Pc pc;
    Picture round = hp2xx(pc, reference, "1357ACFK", "LA1,4,2,4;");
    for (const Driver& v : kDrivers) {
        SCOPED_TRACE(v.program);
        std::string bytes = output(v, d);
        ASSERT_FALSE(bytes.empty());
        Page s = drawn(bytes);
        Picture mine = fromPage(s);
        if (std::string(v.program) == "psplot") {
            // psplot's pens are 1 to 15 quarter points wide, with butt ends and bevelled
            // joins; druckbild's picture is Ghostscript's of psplot's page
            psplotPage(mine);
            Picture flat = hp2xx(pc, reference, "124579BD", "LA1,1,2,5;");
            expectAgreement(mine, flat, d);
            merida::test::writeFile(pc.file("z.ps"), bytes);
            RunResult r = pc.run("/usr/bin/gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pbmraw", "-r300",
                                                 "-sPAPERSIZE=a4", "-sOutputFile=" + pc.file("z.pbm"), pc.file("z.ps")});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            Picture gs = fromPbm(pc.file("z.pbm"));
            EXPECT_EQ(s.kind, merida::druckbild::Kind::PostScript);
            EXPECT_TRUE(mine.width == gs.width && mine.height == gs.height && mine.ink == gs.ink);
        } else {
            across(mine, 0, 0);
            expectAgreement(mine, round, d);
        }
    }
}

// A PCL page, then an HP-GL/2 drawing, then the file dialect, as one port file: one
// picture each, in order; in the PDF the printed page is the image of its dots.
TEST(DruckbildPlotter, PagesAndDrawingsOfOneFileComeOutOneEachInOrder) {
    Pc pc;
    pc.exportToThisProcess();
    ASSERT_EQ(pc.run("pcl300", {}).exitCode, 0);
    ASSERT_EQ(pc.run("int86", {"79", "--print", MERIDA_SOURCE_DIR "/data/sample-page.pbm"}).exitCode, 0);
    ASSERT_EQ(pc.run("hpgllj", {"LPT1", "78"}).exitCode, 0);
    pc.plot("78", "i\np 8\nm2010,2010\nl6030,2010\nh\n");  // 50 to 150 mm at 50 mm, 2 mm wide
    merida::test::writeFile(pc.lpt(1), readFile(pc.lpt(1)) + "IN;SP1;PU4000,4000;PD4000,6000;PU2000,2000;EA3000,3000;");
    RunResult r = pc.run("druckbild", {pc.lpt(1), "-o", pc.file("bild.pbm")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Seite 1: PCL, 2408 x 3392 Punkte, 300 x 300 dpi -> " + pc.file("bild.pbm") +
                         "\nSeite 2: HP-GL/2, 3508 x 2480 Punkte, 300 x 300 dpi -> " + pc.file("bild-2.pbm") +
                         "\nSeite 3: HPGL, 3508 x 2480 Punkte, 300 x 300 dpi -> " + pc.file("bild-3.pbm") + "\n");
    Picture drawing = fromPbm(pc.file("bild-2.pbm"));
    across(drawing, 0, 0);
    auto inkAt = [&](const Picture& p, double x, double y) {
        auto [i, j] = p.at(x, y);
        return p.black(std::lround(i), std::lround(j));
    };
    EXPECT_TRUE(inkAt(drawing, 100, 50));
    EXPECT_TRUE(inkAt(drawing, 100, 50.9));   // the pen is 2 mm wide
    EXPECT_FALSE(inkAt(drawing, 100, 51.2));
    EXPECT_FALSE(inkAt(drawing, 100, 100));
    Picture file = fromPbm(pc.file("bild-3.pbm"));
    across(file, 0, 0);
    EXPECT_TRUE(inkAt(file, 100, 125));       // 4000 steps of 0.025 mm
    EXPECT_FALSE(inkAt(file, 100, 50));
    EXPECT_TRUE(inkAt(file, 62.5, 50));       // the rectangle's edges, not its inside
    EXPECT_TRUE(inkAt(file, 75, 62.5));
    EXPECT_FALSE(inkAt(file, 62.5, 62.5));

    r = pc.run("druckbild", {pc.lpt(1), "-o", pc.file("bild.pdf")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    RunResult info = pc.run("/usr/bin/pdfinfo", {"-f", "2", "-l", "2", pc.file("bild.pdf")});
    EXPECT_NE(info.out.find("Pages:           3"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page    2 size:  841.89 x 595.276 pts (A4)"), std::string::npos) << info.out;
    RunResult images = pc.run("/usr/bin/pdfimages", {"-list", pc.file("bild.pdf")});
    // the printed page is an image mask of its dots, the drawings are vectors
    EXPECT_EQ(std::count(images.out.begin(), images.out.end(), '\n'), 3) << images.out;
    EXPECT_NE(images.out.find("   1     0 stencil"), std::string::npos) << images.out;
}

// In the PDF a drawing is vectors, its labels text: Ghostscript's picture of the page at
// 300 dpi agrees with druckbild's own picture of the drawing within one dot for 99 % of
// the ink both ways (labels aside). Rows: a random drawing of every pen and line type
// with arcs both ways round (HP-GL/2 of hpgllj, pens of their own widths), and dashed
// lines and arcs that begin far off the sheet (the pattern comes in where the sheet cuts
// them) with flat ends, a solid line with flat ends, and an upright label.
TEST(DruckbildPlotter, ADrawingIsVectorsInThePdf) {
    std::vector<Figure> d = randomDrawing(41, true, true);
    std::vector<std::string> labels;
    for (const Figure& f : d)
        if (f.kind == Figure::Text) labels.push_back(f.text);
    // a label turned upright where the random drawing's first label is (its ink aside),
    // of characters a PDF string must escape
    const std::string upright = "PU" + std::to_string(std::lround(d[48].x / 0.025)) + "," +
                                std::to_string(std::lround(d[48].y / 0.025)) + ";DI0,1;LB1)2\\3(\003;";
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> texts;
        std::size_t across;  // labels along x, measured
    } rows[] = {
        {"hpgllj", output(kDrivers[1], d), labels, 4},
        {"off the sheet", "IN;SP8;LA1,1,2,5;PU400,7800;PD11400,7800;LT2,1;PU-400000,4000;PD400000,4100;LT8,2;"
                          "PU-20000,-30000;PD11000,7000;PU1000,7000;AA-99000,7000,-60;LT4,1.5;PU6000,-1000;CI3000;"
                          "PU12000,8000;PD;PU;SP3;LA1,4;LT1,1;PU500,500;PD11000,500;" + upright, {"1)2\\3("}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page s = drawn(row.bytes);
        Picture mine = fromPage(s);
        across(mine, 0, 0);
        Pc pc;
        merida::test::writeFile(pc.file("z.prn"), row.bytes);
        RunResult r = pc.run("druckbild", {pc.file("z.prn"), "-o", pc.file("z.pdf")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(pc.run("/usr/bin/pdfimages", {"-list", pc.file("z.pdf")}).out.find("stencil"), std::string::npos);
        r = pc.run("/usr/bin/gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pbmraw", "-r300",
                                   "-sOutputFile=" + pc.file("z.pbm"), pc.file("z.pdf")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Picture gs = fromPbm(pc.file("z.pbm"));
        ASSERT_EQ(gs.width, mine.width);
        ASSERT_EQ(gs.height, mine.height);
        across(gs, 0, 0);
        expectAgreement(mine, gs, d);
        std::string text = pc.run("/usr/bin/pdftotext", {pc.file("z.pdf"), "-"}).out;
        for (const std::string& t : row.texts) EXPECT_NE(text.find(t), std::string::npos) << t << " in\n" << text;
        // a label across is as long as its character cells (Helvetica's widths of its letters)
        std::istringstream words(pc.run("/usr/bin/pdftotext", {"-bbox", pc.file("z.pdf"), "-"}).out);
        std::size_t measured = 0;
        for (std::string line; std::getline(words, line);) {
            double x0, x1;
            if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%*f\" xMax=\"%lf\"", &x0, &x1) != 2) continue;
            for (const merida::druckbild::Label& l : s.drawing->labels) {
                if (l.angle != 0 || !line.ends_with(">" + l.text + "</word>")) continue;
                EXPECT_NEAR(x1 - x0, l.advance * static_cast<double>(l.text.size()) * 72 / 25.4, 0.3) << l.text;
                ++measured;
            }
        }
        EXPECT_EQ(measured, row.across);
        EXPECT_NE(pc.run("/usr/bin/pdffonts", {pc.file("z.pdf")}).out.find("Helvetica"), std::string::npos);
    }
}

// A pen thinner than a dot of the picture still leaves a line of dots, and a pen set
// down and lifted a dot, at any resolution.
TEST(DruckbildPlotter, ThinPensLeaveDotsAtAnyResolution) {
    for (int dpi : {20, 72, 300}) {
        SCOPED_TRACE(dpi);
        merida::druckbild::Reader reader(std::string_view("IN;SP1;PW0.05;PU400,4000;PD11400,4000;PU6000,6000;PD;PU;"));
        reader.setResolution(dpi);
        Page s;
        ASSERT_TRUE(reader.next(s));
        Picture p = fromPage(s);
        auto near = [&](double x, double y) {  // ink within a dot of (x, y) mm
            long i = std::lround(x * dpi / 25.4 - 0.5), j = std::lround(p.height - y * dpi / 25.4 - 0.5);
            for (long dj = -1; dj <= 1; ++dj)
                for (long di = -1; di <= 1; ++di)
                    if (p.black(i + di, j + dj)) return true;
            return false;
        };
        long gaps = 0;
        for (double x = 11; x < 284; x += 25.4 / dpi) gaps += !near(x, 100);
        EXPECT_EQ(gaps, 0);
        EXPECT_TRUE(near(150, 150));  // the dot
        EXPECT_FALSE(near(150, 140));
    }
}

// The line pattern runs on while the pen is down and begins again where it is lifted:
// 2 mm of dashes 1.54 mm long end in a gap, the next line after PU begins with a dash.
TEST(DruckbildPlotter, ALiftedPenBeginsThePatternAgain) {
    for (const char* lift : {"PU;", "PU1080,4000;"}) {
        SCOPED_TRACE(lift);
        std::string bytes = std::string("IN;SC;IP 603,521,10603,7721;SP1;LT 2,1;PU1000,4000;PD1080,4000;") + lift +
                            "PD1120,4000;";
        merida::druckbild::Reader reader(bytes);
        Page s;
        ASSERT_TRUE(reader.next(s));
        Picture p = fromPage(s);
        across(p, 0, 0);
        auto ink = [&](double x) {
            auto [i, j] = p.at(x, 100);
            return p.black(std::lround(i - 0.5), std::lround(j - 0.5));
        };
        EXPECT_TRUE(ink(25.5));   // the first dash
        EXPECT_FALSE(ink(26.9));  // its gap
        EXPECT_TRUE(ink(27.5));   // the dash after the lift
    }
}

// A drawing of more pieces than a sheet can show is named, not held whole.
TEST(DruckbildPlotter, AnOverfullDrawingIsNamedNotHeld) {
    std::string bytes = "IN;SP1;PD";
    for (std::size_t k = 0; k < merida::druckbild::kMaxElements / 2 + 10; ++k) bytes += "1,1,9,9,";
    bytes += "1,1;";
    std::vector<Page> pages;
    std::string why;
    EXPECT_FALSE(merida::druckbild::readPages(bytes, pages, why));
    EXPECT_EQ(why, "Seite 1, Byte 7: PD: die Zeichnung hat mehr Striche oder Texte, als ein Blatt zeigen kann");
}

// Instructions it does not draw are skipped by their syntax and named once each (bad
// drawings are rows of DruckbildReader.WhatIsNotDrawnIsNamedAndNoValidByteBlamed).
TEST(DruckbildPlotter, SkippedInstructionsAreNamedOnce) {
    merida::druckbild::Reader reader(std::string_view("IN;XX1,2;PU10,10;XX;YY;PD20,20;SM*;PD30,30;SM;SM+;"));
    Page s;
    ASSERT_TRUE(reader.next(s));
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(reader.notes(), (std::vector<std::string>{"HPGL: XX wird übersprungen (nicht gezeichnet), zuerst an Byte 3",
                                                        "HPGL: YY wird übersprungen (nicht gezeichnet), zuerst an Byte 20",
                                                        "HPGL: SM (Symbole an den Punkten) wird übersprungen, zuerst an Byte 31"}));
}

// Without Ghostscript a PostScript drawing is named, with where to get it; with it each
// page is a picture, and a printer's page after the program another.
TEST(DruckbildPlotter, PostScriptPagesComeFromGhostscript) {
    Pc pc;
    merida::test::writeFile(pc.file("z.ps"), "%!PS\nnewpath 0 0 moveto 100 100 lineto stroke showpage\n");
    RunResult r = merida::test::run(merida::test::binDir() + "/druckbild", {pc.file("z.ps"), "-o", pc.file("z.png")},
                                    {"PATH=/nonexistent"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("mit Ghostscript (gs) gezeichnet, das hier fehlt (scripts/deps installiert es"), std::string::npos)
        << r.err;
    // with it: every page the program prints, then what follows its end (^D)
    merida::test::writeFile(pc.file("z.ps"), "%!PS\nnewpath 0 0 moveto 100 100 lineto stroke showpage\n"
                                             "newpath 0 100 moveto 100 0 lineto stroke showpage\n\004"
                                             "\033E\033*t300R\033*rA\033*b1W\x81\033*rB\f\033E");
    r = merida::test::run(merida::test::binDir() + "/druckbild", {pc.file("z.ps"), "-r", "72", "-o", pc.file("z.png")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Seite 1: PostScript, 595 x 842 Punkte, 72 x 72 dpi -> " + pc.file("z.png") +
                         "\nSeite 2: PostScript, 595 x 842 Punkte, 72 x 72 dpi -> " + pc.file("z-2.png") +
                         "\nSeite 3: PCL, 8 x 1 Punkte, 300 x 300 dpi -> " + pc.file("z-3.png") + "\n");
}

}  // namespace
