// druckbild against Ghostscript: a PostScript page printed through each of Ghostscript's
// printer devices for PCL and ESC/P printers, read back by druckbild, must be the page
// Ghostscript renders itself (pbmraw at the device's resolution) dot for dot, inside
// the area the device prints; where a device's file does not hold that page, the row
// says what the file holds instead and checks that, dot for dot.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/support/support.h"
#include "tools/druckbild/page.h"
#include "tools/pbm.h"

namespace {

using merida::test::run;
using merida::test::RunResult;
using merida::test::TempDir;

// Pages with text, lines, fills without halftones and a frame that runs off every edge
// of an A4 sheet (so the device's margins cut it): the README's sample page, and this.
const std::string kPages[] = {
    merida::test::readFile(MERIDA_SOURCE_DIR "/data/druckbild-probe.ps"),
    "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
    "0 setgray newpath 0 0 moveto 595 0 lineto 595 842 lineto 0 842 lineto closepath\n"
    "20 20 moveto 20 822 lineto 575 822 lineto 575 20 lineto closepath eofill\n"
    "/Times-Roman findfont 40 scalefont setfont 80 400 moveto (Seite zwei) show\n"
    "300 100 150 300 rectfill 0.5 setlinewidth 60 60 moveto 535 782 lineto stroke\n"
    "1 setlinewidth 50 50 moveto 545 50 lineto stroke 50 792 moveto 545 792 lineto stroke showpage\n",
};

// What a device's file holds, found from the bytes of the files it writes (and read
// there by hand, not only by druckbild):
// - Page: the rendered page, dot for dot.
// - Interlaced (eps9mid): each band of 24 rows at 216 dpi is three passes 1/216 inch
//   apart (ESC J 1, ESC J 1, ESC J 22), a pass every third row. The first and third pass
//   carry only the even columns (their odd column bytes are 0: "ff 00 ff 00" over the
//   frame); the middle pass carries every column. The top pin of each pass, the band's
//   first three rows, prints its row together with the row below it.
// - SecondToLastWhite (lq850, necp6, whose files differ only in the line-spacing command,
//   ESC + 1 or FS 3 1): in every run of black dots of a row the second-to-last column is
//   white (a frame band ends "ff ff c0  00 00 00  ff ff c0"); a single dot stays.
// - NotEscp (escp): the device writes no ESC/P. Its file begins ESC *rbC ESC *t360R CR and
//   is made of records ESC |B, ESC \H, ESC |J, which are neither PCL nor ESC/P; druckbild
//   refuses each page as another language.
enum class Holds { Page, Interlaced, SecondToLastWhite, NotEscp };

// A device, its resolution, what its file holds, and where the printer's origin
// (druckbild's dot 0, 0) lies on the sheet, in points. For the ESC/P devices it is the
// device's left and top margin as the device states them (its .HWMargins): the print
// head starts there. The PCL devices move their page with the printer's own commands
// (offset registration ESC &l-180u36Z on the PCL 5 models, the cursor to 0,0 and a
// raster from the left edge); where their first dot lands on Ghostscript's page was
// measured once with these pages and is the same for every page of the device. A whole
// number of dots moves the comparison; a fraction of a dot (a margin of 28.8 points at
// 72 dpi) moves the reference page as Ghostscript moves the device's (PageOffset).
struct Device {
    const char* name;
    int dpiX, dpiY;
    Holds holds;
    double originX, originY;
};
constexpr Device kDevices[] = {
    {"ljet4", 600, 600, Holds::Page, 0, 0},
    {"ljet4d", 600, 600, Holds::Page, 0, 0},
    {"ljet3", 300, 300, Holds::Page, 14.4, 18},
    {"djet500", 300, 300, Holds::Page, 9, 6.48},
    {"laserjet", 300, 300, Holds::Page, 3.6, 18},
    {"ljetplus", 300, 300, Holds::Page, 3.6, 18},
    {"ljet2p", 300, 300, Holds::Page, 18, 0},
    {"deskjet", 300, 300, Holds::Page, 9, 6.48},
    {"epson", 240, 72, Holds::Page, 18, 28.8},
    {"eps9high", 240, 216, Holds::Page, 14.4, 0},
    {"eps9mid", 240, 216, Holds::Interlaced, 14.4, 0},
    {"epsonc", 180, 180, Holds::Page, 0, 0},
    {"ibmpro", 240, 72, Holds::Page, 14.4, 0},
    {"lq850", 360, 360, Holds::SecondToLastWhite, 0, 0},
    {"necp6", 360, 360, Holds::SecondToLastWhite, 0, 0},
    {"escp", 360, 360, Holds::NotEscp, 0, 0},
};

RunResult gs(const std::vector<std::string>& args) {
    std::vector<std::string> a = {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER"};
    a.insert(a.end(), args.begin(), args.end());
    return run("/usr/bin/gs", a);
}

// The device's unprintable margins (left, bottom, right, top) in points, as it says.
std::vector<double> margins(const std::string& device) {
    RunResult r = gs({std::string("-sDEVICE=").append(device), "-sOutputFile=/dev/null", "-c",
                      "<< /PageSize [595 842] >> setpagedevice currentdevice getdeviceprops .dicttomark "
                      "/.HWMargins get {=} forall quit"});
    std::vector<double> m;
    std::istringstream in(r.out);
    for (double v; in >> v;) m.push_back(v);
    return m;
}

// A row is shown by its device's name.
void PrintTo(const Device& g, std::ostream* os) { *os << g.name; }

class DruckbildGhostscript : public testing::TestWithParam<Device> {};

// One row a device, named by it: a device whose file cannot be read as it holds its page
// is a failing row.
TEST_P(DruckbildGhostscript, ReadsThePagesAsGhostscriptRendersThem) {
    TempDir dir;
    auto pageFile = [&](std::size_t s) { return dir / std::string("p").append(std::to_string(s)).append(".ps"); };
    for (std::size_t s = 0; s < std::size(kPages); ++s) merida::test::writeFile(pageFile(s), kPages[s]);
    const Device& g = GetParam();
    std::vector<double> margin = margins(g.name);
    ASSERT_EQ(margin.size(), 4u);
    for (std::size_t s = 0; s < std::size(kPages); ++s) {
        SCOPED_TRACE(s + 1);
        const std::string ps = pageFile(s), prn = dir / std::string(g.name).append(".prn"),
                          pbm = dir / std::string(g.name).append(".pbm");
        ASSERT_EQ(gs({std::string("-sDEVICE=").append(g.name), "-sOutputFile=" + prn, ps}).exitCode, 0);
        const std::string file = merida::test::readFile(prn);
        if (g.holds == Holds::NotEscp) {
            // Every page druckbild finds in it (a form feed inside the records' data ends
            // one) is refused as a page of another language, and none is drawn.
            merida::druckbild::Reader reader{std::string_view(file)};
            merida::druckbild::Page page;
            int pages = 0;
            for (; reader.next(page); ++pages) {
                EXPECT_FALSE(page.hasDots());
                EXPECT_NE(page.error.find("ist kein Befehl dieser Druckersprache (eine andere Sprache?)"),
                          std::string::npos)
                    << page.error;
                if (pages == 0) {
                    EXPECT_EQ(page.error.rfind("Byte 13: ESC '|'", 0), 0u) << page.error;
                }
            }
            EXPECT_GT(pages, 0);
            continue;
        }
        const std::string resolution = std::string("-r").append(std::to_string(g.dpiX)).append("x").append(std::to_string(g.dpiY));
        // The origin in dots; the whole dots shift the comparison, the rest the rendering.
        const double ux = g.originX * g.dpiX / 72, uy = g.originY * g.dpiY / 72;
        const bool wholeX = std::abs(ux - std::round(ux)) < 1e-6, wholeY = std::abs(uy - std::round(uy)) < 1e-6;
        const int dx = wholeX ? static_cast<int>(std::lround(ux)) : 0, dy = wholeY ? static_cast<int>(std::lround(uy)) : 0;
        std::ostringstream offset;
        offset << "<< /PageOffset [" << (wholeX ? 0 : -g.originX) << " " << (wholeY ? 0 : -g.originY)
                << "] >> setpagedevice";
        std::vector<std::string> reference = {"-sDEVICE=pbmraw", resolution, "-sOutputFile=" + pbm};
        if (!wholeX || !wholeY) reference.insert(reference.end(), {"-c", offset.str(), "-f"});
        reference.push_back(ps);
        ASSERT_EQ(gs(reference).exitCode, 0);
        merida::tools::Bitmap rendered;
        std::string why;
        ASSERT_TRUE(merida::tools::readPbm(pbm, rendered, why)) << why;
        std::vector<merida::druckbild::Page> pages;
        ASSERT_TRUE(merida::druckbild::readPages(file, pages, why)) << why;
        ASSERT_EQ(pages.size(), 1u);
        const merida::druckbild::Page& got = pages[0];
        EXPECT_EQ(got.dpiX, g.dpiX);
        EXPECT_EQ(got.dpiY, g.dpiY);
        // What the device can print: the sheet less its margins, on the moved page.
        // Margins in whole dots, as the devices round them (half a dot down).
        auto dotsOf = [](double pt, int dpi) { return static_cast<int>(std::lround(pt * dpi / 72 - 1e-6)); };
        const double vx = wholeX ? 0 : g.originX, vy = wholeY ? 0 : g.originY;
        const int left = dotsOf(margin[0] - vx, g.dpiX), bottom = dotsOf(margin[1] + vy, g.dpiY),
                  right = rendered.width - dotsOf(margin[2] + vx, g.dpiX), top = dotsOf(margin[3] - vy, g.dpiY);
        // Ghostscript's dot at X, Y of its page where the device prints, else white.
        auto printed = [&](int X, int Y) {
            return X >= left && X < right && Y >= top && Y < rendered.height - bottom && rendered.black(X, Y);
        };
        // What the device's file holds at its dot x, y from the origin (page X, Y).
        auto want = [&](int x, int y, int X, int Y) {
            switch (g.holds) {
            case Holds::Interlaced:
                if (y % 3 != 1 && x % 2 == 1) return false;
                return printed(X, Y) || (y % 24 < 3 && printed(X, Y + 1));
            case Holds::SecondToLastWhite:
                return printed(X, Y) && !(printed(X + 1, Y) && !printed(X + 2, Y));
            default:
                return printed(X, Y);
            }
        };
        long wrong = 0, black = 0;
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x) {
                const int X = dx + got.left + x, Y = dy + got.top + y;
                const bool a = got.black(x, y), b = want(got.left + x, got.top + y, X, Y);
                black += a;
                if (a != b) {
                    ++wrong;
                    x0 = std::min(x0, X), y0 = std::min(y0, Y), x1 = std::max(x1, X), y1 = std::max(y1, Y);
                }
            }
        EXPECT_GT(black, 0);
        EXPECT_EQ(wrong, 0) << "dots that differ, between " << x0 << "," << y0 << " and " << x1 << "," << y1
                             << " of Ghostscript's page; druckbild's page " << got.width << " x " << got.height
                             << " at " << got.left << "," << got.top;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, DruckbildGhostscript, testing::ValuesIn(kDevices),
                         [](const testing::TestParamInfo<Device>& i) { return std::string(i.param.name); });

}  // namespace
