// Third-party readers of our output: the file dialect rendered by hp2xx and the
// PostScript page rendered by Ghostscript, each to a bitmap in which the lines,
// circles and arcs must stand where the drawing put them (and nowhere else).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/drivers/plotter/process.h"

namespace merida::plotter {
namespace {

using test::binary;
using test::PrivatePc;

// A PBM bitmap (P4), 1 = ink.
struct Bitmap {
    int width = 0, height = 0;
    std::string bits;

    static Bitmap load(const std::filesystem::path& p) {
        Bitmap b;
        std::string d = test::readHostFile(p);
        std::size_t at = 0;
        auto token = [&] {
            for (;;) {
                while (at < d.size() && std::isspace(static_cast<unsigned char>(d[at]))) ++at;
                if (at < d.size() && d[at] == '#') {
                    while (at < d.size() && d[at] != '\n') ++at;
                    continue;
                }
                break;
            }
            std::size_t start = at;
            while (at < d.size() && !std::isspace(static_cast<unsigned char>(d[at]))) ++at;
            return d.substr(start, at - start);
        };
        if (token() != "P4") return b;
        b.width = std::stoi(token());
        b.height = std::stoi(token());
        b.bits = d.substr(at + 1);
        return b;
    }
    bool ink(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        std::size_t row = static_cast<std::size_t>((width + 7) / 8);
        std::size_t i = static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x / 8);
        return i < bits.size() && (static_cast<unsigned char>(bits[i]) >> (7 - x % 8)) & 1;
    }
    bool inkNear(double x, double y, int r) const {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (ink(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy)) return true;
        return false;
    }
};

struct Pixel {
    double x, y;
};

// Checks that ink lies near every point of `on` and no ink near any point of `off`.
void expectDrawing(const Bitmap& b, const std::vector<Pixel>& on, const std::vector<Pixel>& off, int r) {
    ASSERT_GT(b.width, 0);
    for (const Pixel& p : on) EXPECT_TRUE(b.inkNear(p.x, p.y, r)) << "no ink at " << p.x << "," << p.y;
    for (const Pixel& p : off) EXPECT_FALSE(b.inkNear(p.x, p.y, r)) << "ink at " << p.x << "," << p.y;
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
    PrivatePc pc;
    std::string out;
    ASSERT_EQ(pc.run({binary("hpglfile"), "DATEI"}, out), 0);
    pc.plot("78", "dC:\\PEER\ni\np1\nm1000,1000\nl5000,1000\nk3000,5000,1000\nb8000,4000,1500,0,900\nh\n");
    ASSERT_TRUE(std::filesystem::exists(pc.c("PEER.HP")));
    auto image = pc.root / "peer.pbm";
    ASSERT_EQ(pc.run({"/usr/bin/hp2xx", "-q", "-m", "pbm", "-x", "0", "-X", "11880", "-y", "0", "-Y", "8400", "-w", "297",
                      "-h", "210", "-d", "100", "-f", image.string(), pc.c("PEER.HP").string()},
                     out),
              0)
        << out;
    Bitmap b = Bitmap::load(image);
    // 0.025 mm per unit at 100 dots per inch; y grows upwards.
    const double k = 0.025 / 25.4 * 100;
    auto toPixel = [&](double x, double y) { return Pixel{x * k, b.height - 1 - y * k}; };
    Figure f = testFigure(1000, 5000, 1000, 3000, 5000, 1000, 8000, 4000, 1500);
    expectDrawing(b, mapped(f.on, toPixel), mapped(f.off, toPixel), 2);
}

TEST(PlotterPeers, GhostscriptDrawsThePageWhereTheDrawingPutIt) {
    PrivatePc pc;
    std::string out;
    ASSERT_EQ(pc.run({binary("psplot"), "DATEI"}, out), 0);
    pc.plot("78", "dC:\\PEER\ni\np 2\nm200,300\nl2000,300\nk1500,1200,400\nb2500,1500,500,0,900\nh\n");
    ASSERT_TRUE(std::filesystem::exists(pc.c("PEER.PS")));
    auto image = pc.root / "peer.pbm";
    ASSERT_EQ(pc.run({"/usr/bin/gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pbmraw", "-r144", "-sPAPERSIZE=a4",
                      "-sOutputFile=" + image.string(), pc.c("PEER.PS").string()},
                     out),
              0)
        << out;
    Bitmap b = Bitmap::load(image);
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
