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
#include "tools/druckbild/seite.h"
#include "tools/pbm.h"

namespace {

using merida::test::run;
using merida::test::RunResult;
using merida::test::TempDir;

// Pages with text, lines, fills without halftones and a frame that runs off every edge
// of an A4 sheet (so the device's margins cut it): the README's sample page, and this.
const std::string kSeiten[] = {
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
// - Seite: the rendered page, dot for dot.
// - Zwischenzeilen (eps9mid): each band of 24 rows at 216 dpi is three passes 1/216 inch
//   apart (ESC J 1, ESC J 1, ESC J 22), a pass every third row. The first and third pass
//   carry only the even columns (their odd column bytes are 0: "ff 00 ff 00" over the
//   frame); the middle pass carries every column. The top pin of each pass, the band's
//   first three rows, prints its row together with the row below it.
// - VorletzteWeiss (lq850, necp6, whose files differ only in the line-spacing command,
//   ESC + 1 or FS 3 1): in every run of black dots of a row the second-to-last column is
//   white (a frame band ends "ff ff c0  00 00 00  ff ff c0"); a single dot stays.
// - KeinEscp (escp): the device writes no ESC/P. Its file begins ESC *rbC ESC *t360R CR and
//   is made of records ESC |B, ESC \H, ESC |J, which are neither PCL nor ESC/P; druckbild
//   refuses each page as another language.
enum class Datei { Seite, Zwischenzeilen, VorletzteWeiss, KeinEscp };

// A device, its resolution, what its file holds, and where the printer's origin
// (druckbild's dot 0, 0) lies on the sheet, in points. For the ESC/P devices it is the
// device's left and top margin as the device states them (its .HWMargins): the print
// head starts there. The PCL devices move their page with the printer's own commands
// (offset registration ESC &l-180u36Z on the PCL 5 models, the cursor to 0,0 and a
// raster from the left edge); where their first dot lands on Ghostscript's page was
// measured once with these pages and is the same for every page of the device. A whole
// number of dots moves the comparison; a fraction of a dot (a margin of 28.8 points at
// 72 dpi) moves the reference page as Ghostscript moves the device's (PageOffset).
struct Geraet {
    const char* name;
    int dpiX, dpiY;
    Datei datei;
    double ursprungX, ursprungY;
};
constexpr Geraet kGeraete[] = {
    {"ljet4", 600, 600, Datei::Seite, 0, 0},
    {"ljet4d", 600, 600, Datei::Seite, 0, 0},
    {"ljet3", 300, 300, Datei::Seite, 14.4, 18},
    {"djet500", 300, 300, Datei::Seite, 9, 6.48},
    {"laserjet", 300, 300, Datei::Seite, 3.6, 18},
    {"ljetplus", 300, 300, Datei::Seite, 3.6, 18},
    {"ljet2p", 300, 300, Datei::Seite, 18, 0},
    {"deskjet", 300, 300, Datei::Seite, 9, 6.48},
    {"epson", 240, 72, Datei::Seite, 18, 28.8},
    {"eps9high", 240, 216, Datei::Seite, 14.4, 0},
    {"eps9mid", 240, 216, Datei::Zwischenzeilen, 14.4, 0},
    {"epsonc", 180, 180, Datei::Seite, 0, 0},
    {"ibmpro", 240, 72, Datei::Seite, 14.4, 0},
    {"lq850", 360, 360, Datei::VorletzteWeiss, 0, 0},
    {"necp6", 360, 360, Datei::VorletzteWeiss, 0, 0},
    {"escp", 360, 360, Datei::KeinEscp, 0, 0},
};

RunResult gs(const std::vector<std::string>& args) {
    std::vector<std::string> a = {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER"};
    a.insert(a.end(), args.begin(), args.end());
    return run("/usr/bin/gs", a);
}

// The device's unprintable margins (left, bottom, right, top) in points, as it says.
std::vector<double> raender(const std::string& geraet) {
    RunResult r = gs({std::string("-sDEVICE=").append(geraet), "-sOutputFile=/dev/null", "-c",
                      "<< /PageSize [595 842] >> setpagedevice currentdevice getdeviceprops .dicttomark "
                      "/.HWMargins get {=} forall quit"});
    std::vector<double> m;
    std::istringstream in(r.out);
    for (double v; in >> v;) m.push_back(v);
    return m;
}

// A row is shown by its device's name.
void PrintTo(const Geraet& g, std::ostream* os) { *os << g.name; }

class DruckbildGhostscript : public testing::TestWithParam<Geraet> {};

// One row a device, named by it: a device whose file cannot be read as it holds its page
// is a failing row.
TEST_P(DruckbildGhostscript, ReadsThePagesAsGhostscriptRendersThem) {
    TempDir dir;
    auto seitenDatei = [&](std::size_t s) { return dir / std::string("p").append(std::to_string(s)).append(".ps"); };
    for (std::size_t s = 0; s < std::size(kSeiten); ++s) merida::test::writeFile(seitenDatei(s), kSeiten[s]);
    const Geraet& g = GetParam();
    std::vector<double> rand = raender(g.name);
    ASSERT_EQ(rand.size(), 4u);
    for (std::size_t s = 0; s < std::size(kSeiten); ++s) {
        SCOPED_TRACE(s + 1);
        const std::string ps = seitenDatei(s), prn = dir / std::string(g.name).append(".prn"),
                          pbm = dir / std::string(g.name).append(".pbm");
        ASSERT_EQ(gs({std::string("-sDEVICE=").append(g.name), "-sOutputFile=" + prn, ps}).exitCode, 0);
        const std::string datei = merida::test::readFile(prn);
        if (g.datei == Datei::KeinEscp) {
            // Every page druckbild finds in it (a form feed inside the records' data ends
            // one) is refused as a page of another language, and none is drawn.
            merida::druckbild::Leser leser{std::string_view(datei)};
            merida::druckbild::Seite seite;
            int seiten = 0;
            for (; leser.naechste(seite); ++seiten) {
                EXPECT_FALSE(seite.hatPunkte());
                EXPECT_NE(seite.fehler.find("ist kein Befehl dieser Druckersprache (eine andere Sprache?)"),
                          std::string::npos)
                    << seite.fehler;
                if (seiten == 0) {
                    EXPECT_EQ(seite.fehler.rfind("Byte 13: ESC '|'", 0), 0u) << seite.fehler;
                }
            }
            EXPECT_GT(seiten, 0);
            continue;
        }
        const std::string aufloesung = std::string("-r").append(std::to_string(g.dpiX)).append("x").append(std::to_string(g.dpiY));
        // The origin in dots; the whole dots shift the comparison, the rest the rendering.
        const double ux = g.ursprungX * g.dpiX / 72, uy = g.ursprungY * g.dpiY / 72;
        const bool ganzX = std::abs(ux - std::round(ux)) < 1e-6, ganzY = std::abs(uy - std::round(uy)) < 1e-6;
        const int dx = ganzX ? static_cast<int>(std::lround(ux)) : 0, dy = ganzY ? static_cast<int>(std::lround(uy)) : 0;
        std::ostringstream versatz;
        versatz << "<< /PageOffset [" << (ganzX ? 0 : -g.ursprungX) << " " << (ganzY ? 0 : -g.ursprungY)
                << "] >> setpagedevice";
        std::vector<std::string> referenz = {"-sDEVICE=pbmraw", aufloesung, "-sOutputFile=" + pbm};
        if (!ganzX || !ganzY) referenz.insert(referenz.end(), {"-c", versatz.str(), "-f"});
        referenz.push_back(ps);
        ASSERT_EQ(gs(referenz).exitCode, 0);
        merida::tools::Bitmap gerendert;
        std::string warum;
        ASSERT_TRUE(merida::tools::readPbm(pbm, gerendert, warum)) << warum;
        std::vector<merida::druckbild::Seite> seiten;
        ASSERT_TRUE(merida::druckbild::seitenLesen(datei, seiten, warum)) << warum;
        ASSERT_EQ(seiten.size(), 1u);
        const merida::druckbild::Seite& ist = seiten[0];
        EXPECT_EQ(ist.dpiX, g.dpiX);
        EXPECT_EQ(ist.dpiY, g.dpiY);
        // What the device can print: the sheet less its margins, on the moved page.
        // Margins in whole dots, as the devices round them (half a dot down).
        auto ab = [](double pt, int dpi) { return static_cast<int>(std::lround(pt * dpi / 72 - 1e-6)); };
        const double vx = ganzX ? 0 : g.ursprungX, vy = ganzY ? 0 : g.ursprungY;
        const int links = ab(rand[0] - vx, g.dpiX), unten = ab(rand[1] + vy, g.dpiY),
                  rechts = gerendert.width - ab(rand[2] + vx, g.dpiX), oben = ab(rand[3] - vy, g.dpiY);
        // Ghostscript's dot at X, Y of its page where the device prints, else white.
        auto gedruckt = [&](int X, int Y) {
            return X >= links && X < rechts && Y >= oben && Y < gerendert.height - unten && gerendert.black(X, Y);
        };
        // What the device's file holds at its dot x, y from the origin (page X, Y).
        auto soll = [&](int x, int y, int X, int Y) {
            switch (g.datei) {
            case Datei::Zwischenzeilen:
                if (y % 3 != 1 && x % 2 == 1) return false;
                return gedruckt(X, Y) || (y % 24 < 3 && gedruckt(X, Y + 1));
            case Datei::VorletzteWeiss:
                return gedruckt(X, Y) && !(gedruckt(X + 1, Y) && !gedruckt(X + 2, Y));
            default:
                return gedruckt(X, Y);
            }
        };
        long falsch = 0, schwarz = 0;
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        for (int y = 0; y < ist.hoehe; ++y)
            for (int x = 0; x < ist.breite; ++x) {
                const int X = dx + ist.links + x, Y = dy + ist.oben + y;
                const bool a = ist.schwarz(x, y), b = soll(ist.links + x, ist.oben + y, X, Y);
                schwarz += a;
                if (a != b) {
                    ++falsch;
                    x0 = std::min(x0, X), y0 = std::min(y0, Y), x1 = std::max(x1, X), y1 = std::max(y1, Y);
                }
            }
        EXPECT_GT(schwarz, 0);
        EXPECT_EQ(falsch, 0) << "dots that differ, between " << x0 << "," << y0 << " and " << x1 << "," << y1
                             << " of Ghostscript's page; druckbild's page " << ist.breite << " x " << ist.hoehe
                             << " at " << ist.links << "," << ist.oben;
    }
}

INSTANTIATE_TEST_SUITE_P(Geraete, DruckbildGhostscript, testing::ValuesIn(kGeraete),
                         [](const testing::TestParamInfo<Geraet>& i) { return std::string(i.param.name); });

}  // namespace
