// druckbild against Ghostscript: PostScript pages printed through each of Ghostscript's
// monochrome printer devices for PCL and ESC/P printers (and colour ones, read as the
// sheet is inked), read back by druckbild, must be the pages Ghostscript renders itself
// (pbmraw at the device's resolution) dot for dot over the whole area the device prints,
// its edges included; where a device's file does not hold that page, the row says what
// the file holds instead and checks that, dot for dot, or the message druckbild gives
// for it (PCL XL, sixel graphics, colour data it does not read). The other devices of
// Ghostscript write other printers' languages; of the PCL ones, lj4dith and lj4dithp
// dither black, and lp2563 leaves 24 columns of every row white.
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

// Documents of pages with text, lines and fills without halftones, each with a frame
// that runs off every edge of an A4 sheet and is wider than any device's margins, so
// the ink reaches every edge of the area the device prints: the README's sample page,
// and two pages in one job (the last rows of a later page, the top of the first).
const std::string kDocuments[] = {
    merida::test::readFile(MERIDA_SOURCE_DIR "/data/druckbild-probe.ps"),
    "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
    "/frame { 0 setgray newpath 0 0 moveto 595 0 lineto 595 842 lineto 0 842 lineto closepath\n"
    "  72 72 moveto 72 770 lineto 523 770 lineto 523 72 lineto closepath eofill } def\n"
    "frame /Times-Roman findfont 40 scalefont setfont 90 400 moveto (Seite eins) show\n"
    "1 setlinewidth 90 100 moveto 505 100 lineto stroke 90 740 moveto 505 740 lineto stroke showpage\n"
    "frame 300 100 150 300 rectfill 0.5 setlinewidth 90 90 moveto 505 752 lineto stroke showpage\n",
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
// - Named: druckbild names what the file holds and reads no page of it; the first
//   page's message holds `says`. escp writes no ESC/P: its file begins ESC *rbC ESC *t360R
//   CR and is made of records ESC |B, ESC \H, ESC |J, neither PCL nor ESC/P. The others
//   are PCL XL, sixel graphics and colour data druckbild does not read.
// - FirstPageOnly (the hpdj models, hpdjplus, pcl3): every page after the first of a
//   job is sent without rows (ESC *b3m0Y ESC *rB FF): a blank page.
enum class Holds { Page, Interlaced, SecondToLastWhite, Named, FirstPageOnly };

// A device, its resolution, what its file holds, and where the printer's origin
// (druckbild's dot 0, 0) lies on the sheet, in points. For the ESC/P devices it is the
// device's left and top margin as the device states them (its .HWMargins): the print
// head starts there. The PCL devices move their page with the printer's own commands
// (offset registration ESC &l-180u36Z on the PCL 5 models, the cursor to 0,0 and a
// raster from the left edge); where their first dot lands on Ghostscript's page was
// measured once with these pages and is the same for every page of the device. A whole
// number of dots moves the comparison; a fraction of a dot (a margin of 28.8 points at
// 72 dpi) moves the reference page as Ghostscript moves the device's (PageOffset).
// `ownEdges`: the device's rasteriser puts the edge of a shape that falls between two
// dots on the other dot than pbmraw does (a frame's inner right edge a dot further
// left: the file holds that dot black, read there by hand; thin lines and the curves
// of letters alike), so a dot of Ghostscript's page next to one of the other colour
// (of its eight neighbours) may differ: half a dot of placement, no more.
struct Device {
    const char* name;
    int dpiX, dpiY;
    Holds holds;
    double originX, originY;
    bool ownEdges = false;
    const char* says = "";  // for Holds::Named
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
    {"escp", 360, 360, Holds::Named, 0, 0, false, "Byte 13: ESC '|' ist kein Befehl dieser Druckersprache"},
    {"ljet3d", 300, 300, Holds::Page, 14.4, 18},
    {"ljet4pjl", 600, 600, Holds::Page, 0, 0},
    {"hpdj500", 300, 300, Holds::FirstPageOnly, 8.64, 7.2, true},
    {"hpdjplus", 300, 300, Holds::FirstPageOnly, 8.64, 7.2, true},
    {"pcl3", 300, 300, Holds::FirstPageOnly, 9.6, 2.88, true},
    {"hpdj310", 300, 300, Holds::FirstPageOnly, 8.88, 7.2, true},
    {"hpdj320", 300, 300, Holds::FirstPageOnly, 8.88, 7.2, true},
    {"hpdj340", 300, 300, Holds::FirstPageOnly, 8.88, 7.2, true},
    {"hpdj400", 300, 300, Holds::FirstPageOnly, 8.88, 5.76, true},
    {"hpdj510", 300, 300, Holds::FirstPageOnly, 8.64, 2.88, true},
    {"hpdj520", 300, 300, Holds::FirstPageOnly, 8.64, 2.88, true},
    {"hpdj540", 300, 300, Holds::FirstPageOnly, 8.88, 2.88, true},
    {"hpdj600", 300, 300, Holds::FirstPageOnly, 9.36, 2.88, true},
    {"hpdjportable", 300, 300, Holds::FirstPageOnly, 8.88, 7.2, true},
    {"cdjmono", 300, 300, Holds::Page, 8.88, 2.88, true},
    {"hl1240", 600, 600, Holds::Page, 0, 0},
    {"fs600", 600, 600, Holds::Page, 16.56, 2.88},
    {"okiibm", 120, 72, Holds::Page, 18, 0},
    // The file's first band is the page 48.8 points down, though the device states a top
    // margin of 24.4 points: the rows between are not in the file (its bands start at
    // once, ESC . after ESC + 24, with the frame's top 56 rows high instead of 178).
    {"st800", 360, 360, Holds::Page, 17.2, 48.8, true},
    {"ap3250", 360, 360, Holds::Page, 25.6, 48.8, true},
    // Colour, read as the sheet is inked: planes of light (ESC *r3U), of ink (ESC *r-3U),
    // of black and ink configured by ESC *g#W, ESC/P 2 colours (ESC r).
    {"djet500c", 300, 300, Holds::Page, 18, 18},
    {"paintjet", 180, 180, Holds::Page, 18, 0},
    {"pjxl300", 300, 300, Holds::Page, 12, 0, true},
    {"cdj880", 600, 600, Holds::Page, 9.36, 2.88, true},
    {"stcolor", 360, 360, Holds::Page, 9, 9},
    {"cdj550", 300, 300, Holds::Page, 8.88, 2.88, true},
    {"cdj670", 600, 600, Holds::Named, 0, 0, false, "Rasterdaten mit Farbebenen verschiedener Auflösung (ESC *g26W"},
    {"cljet5c", 300, 300, Holds::Named, 0, 0, false, "Farbrasterdaten (Farbraum 0, Kodierung 3, 0 Bit je Punkt)"},
    {"lj5mono", 600, 600, Holds::Named, 0, 0, false, "ein Auftrag in einer anderen Sprache (@PJL ENTER LANGUAGE = PCLXL)"},
    {"la50", 144, 72, Holds::Named, 0, 0, false, "Byte 0: eine Sixel-Grafik (ESC P q)"},
    {"ln03", 300, 300, Holds::Named, 0, 0, false, "Byte 0: eine Sixel-Grafik (ESC P q)"},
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
    const Device& g = GetParam();
    std::vector<double> margin = margins(g.name);
    ASSERT_EQ(margin.size(), 4u);
    for (std::size_t s = 0; s < std::size(kDocuments); ++s) {
        SCOPED_TRACE("document " + std::to_string(s + 1));
        const std::string ps = dir / "doc.ps", prn = dir / std::string(g.name).append(".prn");
        merida::test::writeFile(ps, kDocuments[s]);
        std::size_t sheets = 0;
        for (std::size_t at = 0; (at = kDocuments[s].find("showpage", at)) != std::string::npos; at += 8) ++sheets;
        ASSERT_EQ(gs({std::string("-sDEVICE=").append(g.name), "-sOutputFile=" + prn, ps}).exitCode, 0);
        const std::string file = merida::test::readFile(prn);
        merida::druckbild::Reader reader{std::string_view(file)};
        std::vector<merida::druckbild::Page> pages;
        for (merida::druckbild::Page page; reader.next(page);) pages.push_back(std::move(page));
        if (g.holds == Holds::Named) {
            // Every page druckbild finds in it (in escp's file a form feed inside the
            // records' data ends one) is refused with a message, and none is drawn.
            EXPECT_FALSE(pages.empty());
            for (const merida::druckbild::Page& page : pages) {
                EXPECT_FALSE(page.hasDots());
                EXPECT_NE(page.error, "");
            }
            if (!pages.empty()) {
                EXPECT_NE(pages[0].error.find(g.says), std::string::npos) << pages[0].error;
            }
            continue;
        }
        ASSERT_EQ(pages.size(), sheets);
        const std::string resolution = std::string("-r").append(std::to_string(g.dpiX)).append("x").append(std::to_string(g.dpiY));
        // The origin in dots; the whole dots shift the comparison, the rest the rendering.
        const double ux = g.originX * g.dpiX / 72, uy = g.originY * g.dpiY / 72;
        const bool wholeX = std::abs(ux - std::round(ux)) < 1e-6, wholeY = std::abs(uy - std::round(uy)) < 1e-6;
        const int dx = wholeX ? static_cast<int>(std::lround(ux)) : 0, dy = wholeY ? static_cast<int>(std::lround(uy)) : 0;
        std::ostringstream offset;
        offset << "<< /PageOffset [" << (wholeX ? 0 : -g.originX) << " " << (wholeY ? 0 : -g.originY)
                << "] >> setpagedevice";
        std::vector<std::string> reference = {"-sDEVICE=pbmraw", resolution, "-sOutputFile=" + dir / "ref-%d.pbm"};
        if (!wholeX || !wholeY) reference.insert(reference.end(), {"-c", offset.str(), "-f"});
        reference.push_back(ps);
        ASSERT_EQ(gs(reference).exitCode, 0);
        for (std::size_t k = 0; k < pages.size(); ++k) {
            SCOPED_TRACE("page " + std::to_string(k + 1));
            merida::tools::Bitmap rendered;
            std::string why;
            ASSERT_TRUE(merida::tools::readPbm(dir / ("ref-" + std::to_string(k + 1) + ".pbm"), rendered, why)) << why;
            const merida::druckbild::Page& got = pages[k];
            ASSERT_EQ(got.error, "");
            if (g.holds == Holds::FirstPageOnly && k > 0) {
                EXPECT_FALSE(got.hasDots());
                continue;
            }
            EXPECT_EQ(got.dpiX, g.dpiX);
            EXPECT_EQ(got.dpiY, g.dpiY);
            // What the device can print: the sheet less its margins, on the moved page.
            // Margins in whole dots, as the devices round them (half a dot down).
            auto dotsOf = [](double pt, int dpi) { return static_cast<int>(std::lround(pt * dpi / 72 - 1e-6)); };
            const double vx = wholeX ? 0 : g.originX, vy = wholeY ? 0 : g.originY;
            const int left = dotsOf(margin[0] - vx, g.dpiX), bottom = rendered.height - dotsOf(margin[1] + vy, g.dpiY),
                      right = rendered.width - dotsOf(margin[2] + vx, g.dpiX), top = dotsOf(margin[3] - vy, g.dpiY);
            // Ghostscript's dot at X, Y of its page where the device prints, else white.
            auto printed = [&](int X, int Y) { return X >= left && X < right && Y >= top && Y < bottom && rendered.black(X, Y); };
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
            // druckbild's dot at page X, Y.
            auto drawn = [&](int X, int Y) {
                const int x = X - dx - got.left, y = Y - dy - got.top;
                return x >= 0 && y >= 0 && x < got.width && y < got.height && got.black(x, y);
            };
            // Every dot of the printable area from the printer's origin on (it prints
            // nothing above or left of it) and of druckbild's page: a dot the device prints
            // that druckbild lost counts as one that it made up.
            const int fromX = std::min(std::max(left, dx), dx + got.left), toX = std::max(right, dx + got.left + got.width),
                      fromY = std::min(std::max(top, dy), dy + got.top), toY = std::max(bottom, dy + got.top + got.height);
            // The one tolerance: the outermost dots of the printable area. A device rounds
            // its margins to whole dots its own way, so its first or last row or column
            // may lie a dot inside or outside the margins it states; nothing else may differ.
            auto edge = [&](int X, int Y) {
                if (g.ownEdges)
                    for (int k = 0; k < 9; ++k)
                        if (printed(X - 1 + k % 3, Y - 1 + k / 3) != printed(X, Y)) return true;
                return X == left - 1 || X == left || X == right - 1 || X == right || Y == top - 1 || Y == top ||
                       Y == bottom - 1 || Y == bottom;
            };
            long wrong = 0, black = 0;
            int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
            std::ostringstream first;  // the first few: X,Y and + (druckbild's only) or - (Ghostscript's only)
            for (int Y = fromY; Y < toY; ++Y)
                for (int X = fromX; X < toX; ++X) {
                    const bool a = drawn(X, Y), b = want(X - dx, Y - dy, X, Y);
                    black += a;
                    if (a != b && !edge(X, Y)) {
                        if (wrong++ < 6) first << " " << X << "," << Y << (a ? "+" : "-");
                        x0 = std::min(x0, X), y0 = std::min(y0, Y), x1 = std::max(x1, X), y1 = std::max(y1, Y);
                    }
                }
            EXPECT_GT(black, 0);
            EXPECT_EQ(wrong, 0) << "dots that differ, between " << x0 << "," << y0 << " and " << x1 << "," << y1
                                 << " of Ghostscript's page (printable " << left << "," << top << " to " << right << ","
                                 << bottom << "); druckbild's page " << got.width << " x " << got.height << " at "
                                 << got.left << "," << got.top << "; the first:" << first.str();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, DruckbildGhostscript, testing::ValuesIn(kDevices),
                         [](const testing::TestParamInfo<Device>& i) { return std::string(i.param.name); });

}  // namespace
