// Third-party readers of our output: the file dialect rendered by hp2xx and the
// PostScript page rendered by Ghostscript, each to a bitmap in which the lines,
// circles and arcs must stand where the drawing put them (and nowhere else).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/support.h"
#include "tools/pbm.h"

namespace merida::plotter {
namespace {

using merida::test::Pc;
using merida::test::RunResult;
using tools::Bitmap;

// The bitmap a peer rendered (PBM), or an empty one with a failure when there is none.
Bitmap load(const std::string& path) {
    Bitmap b;
    std::string why;
    EXPECT_TRUE(tools::readPbm(path, b, why)) << why;
    return b;
}

// Ink (a black dot) within r dots of (x, y).
bool inkNear(const Bitmap& b, double x, double y, int r) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (b.black(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy)) return true;
    return false;
}

struct Pixel {
    double x, y;
};

// Checks that ink lies near every point of `on` and no ink near any point of `off`.
void expectDrawing(const Bitmap& b, const std::vector<Pixel>& on, const std::vector<Pixel>& off, int r) {
    ASSERT_GT(b.width, 0);
    for (const Pixel& p : on) EXPECT_TRUE(inkNear(b, p.x, p.y, r)) << "no ink at " << p.x << "," << p.y;
    for (const Pixel& p : off) EXPECT_FALSE(inkNear(b, p.x, p.y, r)) << "ink at " << p.x << "," << p.y;
}

// Points of the test drawing in drawing units, then mapped to pixels by `toPixel`.
struct Figure {
    std::vector<std::pair<double, double>> on, off;
};

Figure testFigure(double lx0, double lx1, double ly, double cx, double cy, double r, double ax, double ay, double ar) {
    Figure f;
    for (int k = 1; k < 8; ++k) f.on.push_back({lx0 + (lx1 - lx0) * k / 8, ly});  // the line
    for (int deg = 0; deg < 360; deg += 30) {
        double a = deg * std::numbers::pi / 180;
        f.on.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});  // the circle
    }
    for (int deg = 5; deg <= 85; deg += 10) {
        double a = deg * std::numbers::pi / 180;
        f.on.push_back({ax + ar * std::cos(a), ay + ar * std::sin(a)});  // the quarter arc
    }
    for (int deg : {135, 180, 225, 270, 315}) {
        double a = deg * std::numbers::pi / 180;
        f.off.push_back({ax + ar * std::cos(a), ay + ar * std::sin(a)});  // not the rest of its circle
    }
    f.off.push_back({cx, cy});
    f.off.push_back({cx + r / 2, cy});
    return f;
}

template <typename Map>
std::vector<Pixel> mapped(const std::vector<std::pair<double, double>>& points, Map toPixel) {
    std::vector<Pixel> out;
    for (auto [x, y] : points) out.push_back(toPixel(x, y));
    return out;
}

TEST(PlotterPeers, Hp2xxDrawsTheFileDialectWhereTheDrawingPutIt) {
    Pc pc;
    pc.exportToThisProcess();
    ASSERT_EQ(pc.run("hpglfile", {"DATEI"}).exitCode, 0);
    pc.plot("78", "dC:\\PEER\ni\np1\nm1000,1000\nl5000,1000\nk3000,5000,1000\nb8000,4000,1500,0,900\nh\n");
    ASSERT_TRUE(std::filesystem::exists(pc.c("PEER.HP")));
    std::string image = pc.file("peer.pbm");
    RunResult peer = pc.run("/usr/bin/hp2xx", {"-q", "-m", "pbm", "-x", "0", "-X", "11880", "-y", "0", "-Y", "8400", "-w",
                                               "297", "-h", "210", "-d", "100", "-f", image, pc.c("PEER.HP")});
    ASSERT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    Bitmap b = load(image);
    // 0.025 mm per unit at 100 dots per inch; y grows upwards.
    const double k = 0.025 / 25.4 * 100;
    auto toPixel = [&](double x, double y) { return Pixel{x * k, b.height - 1 - y * k}; };
    Figure f = testFigure(1000, 5000, 1000, 3000, 5000, 1000, 8000, 4000, 1500);
    expectDrawing(b, mapped(f.on, toPixel), mapped(f.off, toPixel), 2);
}

TEST(PlotterPeers, GhostscriptDrawsThePageWhereTheDrawingPutIt) {
    Pc pc;
    pc.exportToThisProcess();
    ASSERT_EQ(pc.run("psplot", {"DATEI"}).exitCode, 0);
    pc.plot("78", "dC:\\PEER\ni\np 2\nm200,300\nl2000,300\nk1500,1200,400\nb2500,1500,500,0,900\nh\n");
    ASSERT_TRUE(std::filesystem::exists(pc.c("PEER.PS")));
    std::string image = pc.file("peer.pbm");
    RunResult peer = pc.run("/usr/bin/gs", {"-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pbmraw", "-r144",
                                            "-sPAPERSIZE=a4", "-sOutputFile=" + image, pc.c("PEER.PS")});
    ASSERT_EQ(peer.exitCode, 0) << peer.out << peer.err;
    Bitmap b = load(image);
    ASSERT_EQ(b.width, 1190);  // A4 at 144 dpi
    ASSERT_EQ(b.height, 1684);
    // A drawing point (x, y) stands at page point (14 + y/4, 815 - x/4), origin below.
    auto toPixel = [](double x, double y) { return Pixel{2 * (14 + y / 4), 2 * (842 - (815 - x / 4))}; };
    Figure f = testFigure(200, 2000, 300, 1500, 1200, 400, 2500, 1500, 500);
    // The clip rectangle left by the prologue is discarded by the first pen, not drawn.
    f.off.push_back({0, 1100});
    f.off.push_back({3176, 1100});
    f.off.push_back({1600, 0});
    f.off.push_back({1600, 2212});
    expectDrawing(b, mapped(f.on, toPixel), mapped(f.off, toPixel), 3);
}

}  // namespace
}  // namespace merida::plotter
