// The six printer programs as real resident processes: start-up from the command line,
// whole pages through the vector with int86, and what must hold for every resident
// driver (re-hooking after a kill, one caller at a time, garbage on the socket,
// unloading).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <random>
#include <set>
#include <thread>

#include "drivers/programs.h"
#include "platform/bios/printer_port.h"
#include "platform/dos/interrupts.h"
#include "platform/text/cp437.h"
#include "tests/drivers/printer/page_decoder.h"
#include "tests/support/support.h"
#include "tools/pbm.h"

namespace merida::test {
namespace {

// Which page decoder reads each printer program's bytes; everything else about its
// page is the row's own (see programs()).
const struct {
    const char* name;
    Family family;
} kFamilies[] = {{"pcl300", Family::Pcl},    {"pcl150", Family::Pcl},      {"pin24a", Family::Pin24},
                 {"pin24b", Family::Pin24},  {"pin9wide", Family::Pin9},   {"pin9", Family::Pin9}};

// A printer of the table of driver programs with what its row says of its page: the
// banner's third line, the geometry of functions 5 and 4, the bytes function 1 sends.
// They are asked of the row's dispatcher in-process, once, so the expected pages are
// made from the one place that holds them; whether those are the right bytes is the
// dispatcher's test.
struct Program {
    std::string name;
    std::string description;  // banner line 3, UTF-8
    Family family;
    int width, height;
    std::string graphicsStart;
    int dpiX, dpiY;  // the printer's resolution, as druckbild gives it
};

const std::vector<Program>& programs() {
    static const std::vector<Program> all = [] {
        std::vector<Program> v;
        Pc pc;
        pc.exportToThisProcess();
        for (const driver::DriverTable* d : driver::programsOf(driver::DriverKind::Printer)) {
            Program p{std::string(d->name), text::toUtf8({d->description.data(), d->description.size()}),
                      Family::Pcl, 0, 0, "", 0, 0};
            for (const auto& f : kFamilies)
                if (p.name == f.name) p.family = f.family;
            driver::RegisterFrame r{.ax = 5};
            d->dispatch(r, driver::CallerBytes(std::string()));
            p.height = r.cx;
            p.width = r.dx + 1;
            r = {.ax = 4};
            d->dispatch(r, driver::CallerBytes(std::string()));
            // dots per metre across; the dot's height in thousandths of its width
            p.dpiX = static_cast<int>(r.dx * 0.0254 + 0.5);
            p.dpiY = static_cast<int>(p.dpiX * 1000.0 / r.cx + 0.5);
            bios::printerReset();
            const char* params[] = {"LPT3"};
            driver::useSettings(driver::parseCommandLine(*d, 1, params).settings);
            r = {.ax = 1};
            driver::serveCall(*d, r, driver::CallerBytes(std::string()));
            p.graphicsStart = readFile(pc.lpt(3));
            std::remove(pc.lpt(3).c_str());
            bios::printerReset();
            v.push_back(p);
        }
        return v;
    }();
    return all;
}

// Every printer of the table of driver programs has its decoder here: one without is
// not tested, so it fails here.
TEST(PrinterPrograms, EveryPrinterOfTheTableHasItsCase) {
    std::set<std::string> tabelle, faelle;
    for (const driver::DriverTable* d : driver::programsOf(driver::DriverKind::Printer)) tabelle.insert(std::string(d->name));
    for (const auto& f : kFamilies) faelle.insert(f.name);
    EXPECT_EQ(faelle, tabelle);
}

std::string banner(const Program& p, const std::string& vector, const std::string& channel) {
    return "╔═══════════════════════════════════════════════════════════╗\n"
           "║ MERIDA V 4.0  Linux-Ausgabe 1.0                           ║\n" +
           p.description + "\n╚═══════════════════════════════════════════════════════════╝\n" +
           "*** Drucker-Interrupt auf " + vector + "H installiert ***\n*** Ausgabe erfolgt auf: " + channel +
           " ***\n";
}

bool hooked(const Pc& pc, int vector) { return dos::vectorOwner(pc.pcFolder(), static_cast<std::uint8_t>(vector)) > 0; }

int hookedCount(const Pc& pc) {
    int n = 0;
    for (int v = 0; v < 256; ++v)
        if (exists(dos::vectorPath(pc.pcFolder(), static_cast<std::uint8_t>(v))) && hooked(pc, v)) ++n;
    return n;
}

struct StartCase {
    std::vector<std::string> params;
    std::string out;  // "" = silent; "BANNER vv cccc" = a banner with vector and channel
    int vector;       // hooked afterwards, or -1 for none
};

TEST(PrinterPrograms, StartFromTheCommandLine) {
    const StartCase table[] = {
        {{}, "BANNER 79 LPT1", 0x79},
        {{"lpt3"}, "BANNER 79 LPT3", 0x79},
        {{"Lpt2", "7AB"}, "BANNER 7A LPT2", 0x7A},
        {{"LPT1", "79", "X"}, "Unzulässige Anzahl von Parametern!\n", -1},
        {{"LPT4"}, "", -1},
        {{"LPT"}, "", -1},
        {{"COM1"}, "Dieser Treiber unterstützt keine serielle Ausgabe!\n", -1},
        {{"DATEI"}, "Dieser Treiber unterstützt keine Datei-Ausgabe!\n", -1},
        {{"lpt1", "7a"}, "2.Parameter kann nicht als Hex-Zahl interpretiert werden!\n", -1},
    };
    for (const Program& p : programs())
        for (const StartCase& c : table) {
            Pc pc;
            RunResult r = run(p.name, c.params, pc.env());
            std::string expected = c.out;
            if (expected.starts_with("BANNER")) expected = banner(p, expected.substr(7, 2), expected.substr(10));
            EXPECT_EQ(r.exitCode, 0) << p.name;
            EXPECT_EQ(r.out, expected) << p.name << " " << (c.params.empty() ? "" : c.params[0]);
            EXPECT_EQ(hookedCount(pc), c.vector < 0 ? 0 : 1) << p.name;
            if (c.vector >= 0) {
                EXPECT_TRUE(hooked(pc, c.vector)) << p.name;
                // The same again finds the vector busy and ends silently.
                RunResult again = run(p.name, c.params, pc.env());
                EXPECT_EQ(again.exitCode, 0);
                EXPECT_EQ(again.out, "") << p.name;
            }
        }
}

TEST(PrinterPrograms, RefuseAnUnsafeMeridaPc) {
    Pc pc;
    chmod(pc.pcFolder().c_str(), 0777);
    RunResult r = run("pcl300", {}, pc.env());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("MERIDA_PC"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("installiert"), std::string::npos);
    chmod(pc.pcFolder().c_str(), 0700);
    EXPECT_EQ(hookedCount(pc), 0);
}

// A page of the driver's exact size with lines, a frame and scattered dots.
Dots testPage(int width, int height, unsigned seed) {
    Dots d{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
    std::mt19937 rng(seed);
    for (int x = 0; x < width; ++x) {
        d.set(x, 0);
        d.set(x, height - 1);
        d.set(x, static_cast<int>(static_cast<long>(x) * (height - 1) / width));
    }
    for (int y = 0; y < height; ++y) {
        d.set(0, y);
        d.set(width - 1, y);
    }
    for (int k = 0; k < width * height / 50; ++k) d.set(static_cast<int>(rng() % width), static_cast<int>(rng() % height));
    return d;
}

void writePbm(const std::string& path, const Dots& d) {
    std::string s = "P4\n" + std::to_string(d.width) + " " + std::to_string(d.height) + "\n";
    std::size_t rowBytes = (static_cast<std::size_t>(d.width) + 7) / 8;
    for (int y = 0; y < d.height; ++y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < d.width; ++x)
            if (d.at(x, y)) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
        s += row;
    }
    writeFile(path, s);
}

std::size_t pageSize(const Program& p) {
    switch (p.family) {
    case Family::Pcl: return 40 + static_cast<std::size_t>(p.height) * (7 + p.width / 8) + 7;
    case Family::Pin24: return 2 + static_cast<std::size_t>(p.height / 24) * (10 + 3 * p.width + 2) + 3;
    case Family::Pin9: return 2 + static_cast<std::size_t>(p.height / 8) * (9 + p.width + 2) + 3;
    }
    return 0;
}

// The dots of a bitmap file as the test's Dots.
Dots dotsOf(const std::string& path) {
    tools::Bitmap b;
    std::string why;
    EXPECT_TRUE(tools::readPbm(path, b, why)) << why;
    Dots d{b.width, b.height, std::vector<std::uint8_t>(static_cast<std::size_t>(b.width) * b.height, 0)};
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.black(x, y)) d.set(x, y);
    return d;
}

// The resolution a PNG file states (its pHYs chunk, dots per metre) in dots per inch,
// rounded; 0 x 0 when it states none.
std::pair<int, int> pngDpi(const std::string& png) {
    std::size_t at = png.find("pHYs");
    if (at == std::string::npos || at + 13 > png.size()) return {0, 0};
    auto wort = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(png[i + static_cast<std::size_t>(k)]);
        return v;
    };
    if (png[at + 12] != 1) return {0, 0};  // the unit: 1 = metre
    return {static_cast<int>(wort(at + 4) * 0.0254 + 0.5), static_cast<int>(wort(at + 8) * 0.0254 + 0.5)};
}

TEST(Druckbild, GivesBackEveryDriversPagesDotForDot) {
    // Two random pages of each driver's own size in one port file: druckbild finds the
    // kind and geometry from the bytes and writes each page's raster (--raster), as PBM and as PNG.
    for (std::size_t k = 0; k < programs().size(); ++k) {
        const Program& p = programs()[k];
        SCOPED_TRACE(p.name);
        Pc pc;
        ASSERT_EQ(run(p.name, {}, pc.env()).exitCode, 0);
        Dots pages[2] = {testPage(p.width, p.height, 11 + static_cast<unsigned>(k)),
                         testPage(p.width, p.height, 23 + static_cast<unsigned>(k))};
        for (const Dots& page : pages) {
            writePbm(pc.file("in.pbm"), page);
            ASSERT_EQ(run("int86", {"79", "--print", pc.file("in.pbm")}, pc.env()).exitCode, 0);
        }
        RunResult r = run("druckbild", {pc.lpt(1), "--raster", "-o", pc.file("seite.pbm")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("Seite 2: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::to_string(p.width) + " x " + std::to_string(p.height) + " Punkte, " +
                             std::to_string(p.dpiX) + " x " + std::to_string(p.dpiY) + " dpi"),
                  std::string::npos) << r.out;
        EXPECT_TRUE(dotsOf(pc.file("seite.pbm")).dots == pages[0].dots);
        EXPECT_TRUE(dotsOf(pc.file("seite-2.pbm")).dots == pages[1].dots);
        ASSERT_EQ(run("druckbild", {pc.lpt(1), "--raster", "-o", pc.file("seite.png")}).exitCode, 0);
        EXPECT_EQ(pngDpi(readFile(pc.file("seite-2.png"))), std::make_pair(p.dpiX, p.dpiY));
        RunResult png = run("/usr/bin/pngtopnm", {pc.file("seite-2.png")});
        ASSERT_EQ(png.exitCode, 0) << png.err;
        writeFile(pc.file("png.pbm"), png.out);
        EXPECT_TRUE(dotsOf(pc.file("png.pbm")).dots == pages[1].dots);
    }
}

TEST(Druckbild, BadInputGetsAMessageNeverACrash) {
    Pc pc;
    ASSERT_EQ(run("pin24b", {}, pc.env()).exitCode, 0);
    writePbm(pc.file("in.pbm"), testPage(1440, 2040, 5));
    ASSERT_EQ(run("int86", {"79", "--print", pc.file("in.pbm")}, pc.env()).exitCode, 0);
    const std::string page = readFile(pc.lpt(1));
    std::mt19937 rng(3);
    std::string noise(5000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    writeFile(pc.file("text.txt"), "Zeile\n");
    ASSERT_EQ(run("int86", {"79", "--text", pc.file("text.txt")}, pc.env()).exitCode, 0);
    const std::string withText = readFile(pc.lpt(1));
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "leer"},
        {"cut in a pass", page.substr(0, page.size() / 2), "endet"},
        {"cut before the page end", page.substr(0, page.size() - 1), "endet vor dem Ende der Seite"},
        {"random bytes", noise, "Byte 0"},
        {"PostScript that prints no page", "%!PS-Adobe-2.0\n/m {moveto} def\n", "ein PostScript-Programm ohne Seite"},
        {"HPGL with a byte no instruction begins with", "IN;SP1;PU1000,1000;PD5000,1000;\x01", "Byte 31"},
        {"a page, then text", withText, "Seite 2"},
        {"PCL rows of a compression it does not read", "\033E\033*t300R\033*rA\033*b5M\033*b2W\x01\x02\033*rB\f\033E",
         "Byte 18: Kompressionsart 5 (ESC *b5M) wird nicht gelesen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(pc.file("out.prn"), c.bytes);
        RunResult r = run("druckbild", {pc.file("out.prn"), "-o", pc.file("bad.png")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.starts_with("druckbild: ")) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(run("druckbild", {}).exitCode, 1);
    EXPECT_EQ(run("druckbild", {pc.file("missing.prn")}).exitCode, 1);
    writeFile(pc.file("out.prn"), page);
    EXPECT_EQ(run("druckbild", {pc.file("out.prn"), "-o", pc.file("bild.jpg")}).exitCode, 1);
}

TEST(PrinterPrograms, FullPageThroughTheVector) {
    for (const Program& p : programs()) {
        Pc pc;
        ASSERT_EQ(run(p.name, {"LPT2"}, pc.env()).exitCode, 0);
        Dots page = testPage(p.width, p.height, 7);
        writePbm(pc.file("page.pbm"), page);
        RunResult r = run("int86", {"79", "--print", pc.file("page.pbm")}, pc.env());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string out = readFile(pc.lpt(2));
        EXPECT_EQ(out.size(), pageSize(p)) << p.name;
        Dots got;
        std::string why;
        ASSERT_TRUE(decodePage(p.family, out, p.width, p.height, p.graphicsStart, got, why)) << p.name << ": " << why;
        EXPECT_TRUE(got.dots == page.dots) << p.name;
        // Waiting for every reply, as a DOS caller does, gives the same bytes.
        std::remove(pc.lpt(2).c_str());
        r = run("int86", {"79", "--print", pc.file("page.pbm"), "--strict"}, pc.env());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(readFile(pc.lpt(2)) == out) << p.name;
    }
    EXPECT_EQ(pageSize(programs()[0]), 40u + 3392 * 308 + 7);  // pcl300
}

TEST(PrinterPrograms, ImageIsCutOrPaddedToThePage) {
    Pc pc;
    ASSERT_EQ(run("pin9", {}, pc.env()).exitCode, 0);
    // A small text bitmap in the top-left corner, and a wide one that is cut at 960 dots.
    writeFile(pc.file("small.pbm"), "P1\n# corner\n3 2\n1 0 1\n0 1 0\n");
    ASSERT_EQ(run("int86", {"79", "--print", pc.file("small.pbm")}, pc.env()).exitCode, 0);
    Dots got;
    std::string why;
    ASSERT_TRUE(decodePage(Family::Pin9, readFile(pc.lpt(1)), 960, 800, "\r\n", got, why)) << why;
    Dots expected{960, 800, std::vector<std::uint8_t>(960 * 800, 0)};
    expected.set(0, 0);
    expected.set(2, 0);
    expected.set(1, 1);
    EXPECT_TRUE(got.dots == expected.dots);

    Dots wide = testPage(2000, 900, 3);
    writePbm(pc.file("wide.pbm"), wide);
    std::remove(pc.lpt(1).c_str());
    ASSERT_EQ(run("int86", {"79", "--print", pc.file("wide.pbm")}, pc.env()).exitCode, 0);
    ASSERT_TRUE(decodePage(Family::Pin9, readFile(pc.lpt(1)), 960, 800, "\r\n", got, why)) << why;
    for (int y = 0; y < 800; y += 7)
        for (int x = 0; x < 960; x += 3) ASSERT_EQ(got.at(x, y), wide.at(x, y)) << x << "," << y;
}

TEST(PrinterPrograms, TextThroughTheVector) {
    Pc pc;
    ASSERT_EQ(run("pcl300", {}, pc.env()).exitCode, 0);
    // The user's file is UTF-8; the printer gets code page 437 (ä = 84h, ü = 81h),
    // with --raw the bytes as they are.
    writeFile(pc.file("text.txt"), "Zeile 1\r\n\nZeile \u00e4\u00fc\n");
    ASSERT_EQ(run("int86", {"79", "--text", pc.file("text.txt")}, pc.env()).exitCode, 0);
    const std::string start = "\033E\033&lloe6\r\n\r\n\r\n\033(10U", end = "\033(s3t12vp10H\f\033E";
    EXPECT_EQ(readFile(pc.lpt(1)),
              start + "\033&a+566HZeile 1\r\n\033&a+566H\r\n\033&a+566HZeile \x84\x81\r\n" + end);
    std::remove(pc.lpt(1).c_str());
    ASSERT_EQ(run("int86", {"79", "--text", pc.file("text.txt"), "--raw", "--strict"}, pc.env()).exitCode, 0);
    EXPECT_EQ(readFile(pc.lpt(1)),
              start + "\033&a+566HZeile 1\r\n\033&a+566H\r\n\033&a+566HZeile \xC3\xA4\xC3\xBC\r\n" + end);
    EXPECT_EQ(run("int86", {"79", "--plot", pc.file("text.txt"), "--raw"}, pc.env()).exitCode, 1);
}

TEST(ResidentDriver, KilledDriversVectorCanBeHookedAgain) {
    Pc pc;
    ASSERT_EQ(run("pcl150", {}, pc.env()).exitCode, 0);
    int pid = dos::vectorOwner(pc.pcFolder(), 0x79);
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    for (int k = 0; k < 500 && hooked(pc, 0x79); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(exists(dos::vectorPath(pc.pcFolder(), 0x79)));  // the dead driver's socket is still there
    RunResult r = run("pin9", {}, pc.env());
    EXPECT_NE(r.out.find("79H installiert"), std::string::npos) << r.out;
    EXPECT_EQ(run("int86", {"79", "AX=5"}, pc.env()).out,
              "AX=0005 BX=0000 CX=0320 DX=03BF SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
}

TEST(ResidentDriver, TwoCallersNeverInterleave) {
    // Each caller's page alone, on a PC of its own, then both at once on one driver.
    std::string alone[2];
    for (int k = 0; k < 2; ++k) {
        Pc pc;
        ASSERT_EQ(run("pin9", {}, pc.env()).exitCode, 0);
        writePbm(pc.file("p.pbm"), testPage(960, 800, 100 + k));
        ASSERT_EQ(run("int86", {"79", "--print", pc.file("p.pbm")}, pc.env()).exitCode, 0);
        alone[k] = readFile(pc.lpt(1));
    }
    ASSERT_NE(alone[0], alone[1]);
    for (int round = 0; round < 3; ++round) {
        Pc pc;
        ASSERT_EQ(run("pin9", {}, pc.env()).exitCode, 0);
        writePbm(pc.file("p0.pbm"), testPage(960, 800, 100));
        writePbm(pc.file("p1.pbm"), testPage(960, 800, 101));
        std::thread a([&] { run("int86", {"79", "--print", pc.file("p0.pbm")}, pc.env()); });
        std::thread b([&] { run("int86", {"79", "--print", pc.file("p1.pbm")}, pc.env()); });
        a.join();
        b.join();
        std::string both = readFile(pc.lpt(1));
        EXPECT_TRUE(both == alone[0] + alone[1] || both == alone[1] + alone[0]) << "round " << round;
    }
}

int rawConnect(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(ResidentDriver, MalformedRequestsDoNoHarm) {
    Pc pc;
    ASSERT_EQ(run("pcl300", {}, pc.env()).exitCode, 0);
    const std::string path = dos::vectorPath(pc.pcFolder(), 0x79);
    std::string header(22, '\0');
    std::string huge = header;
    huge[18] = huge[19] = huge[20] = '\xFF';  // more bytes than any call can carry
    std::string shortBody = header;
    shortBody[18] = 100;  // announces 100 bytes, sends 10
    for (const std::string& garbage : {std::string(), std::string("\x05\x00\x01", 3), huge, shortBody + "0123456789"}) {
        int fd = rawConnect(path);
        ASSERT_GE(fd, 0);
        if (!garbage.empty()) {
            ASSERT_EQ(write(fd, garbage.data(), garbage.size()), static_cast<ssize_t>(garbage.size()));
        }
        close(fd);
    }
    // A caller that stops in the middle of a request and stays: the driver gives up on
    // it and serves the next one.
    int stalled = rawConnect(path);
    ASSERT_EQ(write(stalled, "\x05\x00", 2), 2);
    RunResult r = run("int86", {"79", "AX=5"}, pc.env());
    close(stalled);
    EXPECT_EQ(r.out, "AX=0005 BX=0000 CX=0D40 DX=0967 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
    EXPECT_EQ(readFile(pc.lpt(1)), "");
}

// Only callers of the driver's own user are served, even when the socket itself is
// opened up to everyone.
TEST(ResidentDriver, AnswersOnlyItsOwnUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to call as another user";
    Pc pc;
    ASSERT_EQ(run("pcl300", {}, pc.env()).exitCode, 0);
    const std::string path = dos::vectorPath(pc.pcFolder(), 0x79);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    chmod(pc.dir.path().c_str(), 0711);
    chmod(pc.pcFolder().c_str(), 0711);
    chmod((pc.pcFolder() + "/vectors").c_str(), 0711);
    chmod(path.c_str(), 0777);
    pid_t child = fork();
    if (child == 0) {
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
        int fd = rawConnect(path);
        if (fd < 0) _exit(4);
        std::string request(22, '\0');
        request[0] = 5;
        // The driver may hang up before our request is even written (EPIPE).
        ssize_t sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        if (sent < 0) _exit(errno == EPIPE || errno == ECONNRESET ? 0 : 5);
        char reply[18];
        ssize_t got = read(fd, reply, sizeof reply);
        _exit(got <= 0 ? 0 : 6);  // hung up on (end or reset), no answer
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    chmod(pc.pcFolder().c_str(), 0700);
    chmod((pc.pcFolder() + "/vectors").c_str(), 0700);
    EXPECT_EQ(run("int86", {"79", "AX=4"}, pc.env()).out,
              "AX=0004 BX=0000 CX=03E8 DX=2E24 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
}

TEST(Entlade, FreesEveryVector) {
    Pc pc;
    EXPECT_EQ(run("entlade", {}, pc.env()).out, "Kein Treiber geladen.\n");
    ASSERT_EQ(run("pcl300", {}, pc.env()).exitCode, 0);
    ASSERT_EQ(run("pin9", {"LPT2", "7A"}, pc.env()).exitCode, 0);
    ASSERT_EQ(run("pin24a", {"LPT3", "F0"}, pc.env()).exitCode, 0);
    ASSERT_EQ(hookedCount(pc), 3);
    RunResult r = run("entlade", {}, pc.env());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out + r.err, "Vektor 79h: PCL300 entladen.\nVektor 7Ah: PIN9 entladen.\nVektor F0h: PIN24A entladen.\n");
    EXPECT_EQ(hookedCount(pc), 0);
    for (const char* v : {"79", "7A", "F0"}) {
        EXPECT_FALSE(exists(dos::vectorPath(pc.pcFolder(), static_cast<std::uint8_t>(std::stoi(v, nullptr, 16)))));
        EXPECT_EQ(run("int86", {v, "AX=5"}, pc.env()).exitCode, 1);
    }
    EXPECT_NE(run("pcl300", {}, pc.env()).out.find("installiert"), std::string::npos);
}

}  // namespace
}  // namespace merida::test
