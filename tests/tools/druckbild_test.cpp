// druckbild on printer files of other programs and on what it cannot show: the dots of
// each command of the two languages, the messages for what is not drawn, which pages
// the program writes when some cannot be read, and its PDF.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/support.h"
#include "tools/druckbild/page.h"
#include "tools/pbm.h"

namespace {

using merida::druckbild::Page;
using merida::druckbild::Reader;
using merida::test::Pc;
using merida::test::readFile;
using merida::test::run;
using merida::test::RunResult;
using merida::test::writeFile;

// A page as rows of '#' (black) and '.' (white).
std::vector<std::string> image(const Page& s) {
    std::vector<std::string> z(static_cast<std::size_t>(s.height), std::string(static_cast<std::size_t>(s.width), '.'));
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.black(x, y)) z[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    return z;
}

// Bytes with NULs in them, all of the literal.
template <std::size_t N>
std::string b(const char (&s)[N]) {
    return std::string(s, N - 1);
}

TEST(DruckbildReader, EachCommandPutsItsDots) {
    const std::vector<std::string> dot24 = [] {
        std::vector<std::string> z(24, ".");
        z[0] = z[23] = "#";
        return z;
    }();
    const struct {
        const char* name;
        std::string bytes;
        int dpiX, dpiY, left, top;
        std::vector<std::string> want;
    } cases[] = {
        {"PCL rows of two lengths", "\033E\033*t300R\033*rA\033*b1W\x81\033*b2W\x01\x80\033*rB\f\033E", 300, 300, 0, 0,
         {"#......#........", ".......##......."}},
        {"a row without ESC *rA, after ESC *b0M", b("\033E\033*t75R\033*b0M\033*b1W\xF0\f"), 75, 75, 0, 0, {"####...."}},
        {"runs (ESC *b1M)", "\033E\033*t300R\033*b1M\033*r0A\033*b2W\x01\xA5\033*rB\f", 300, 300, 0, 0, {"#.#..#.##.#..#.#"}},
        {"TIFF packbits (ESC *b2M)", b("\033E\033*t300R\033*b2M\033*rA\033*b4W\xFF\x0F\x00\xF0\033*rB\f"), 300, 300, 0, 0,
         {"....####....########...."}},
        {"delta rows (ESC *b3M), a repeated row (ESC *b0W), a skipped row (ESC *b1Y)",
         b("\033E\033*t300R\033*b3M\033*rA\033*b2W\x00\xC0\033*b2W\x01\x03\033*b0W\033*b1Y\033*b2W\x00\x18\033*rB\f"), 300,
         300, 0, 0, {"##..............", "##............##", "##............##", "................", "...##..........."}},
        {"cursor in dots and decipoints (ESC *p#x#Y, ESC &a+#H, ESC &a#V)",
         "\033E\033*t300R\033*p8x2Y\033*r1A\033*b1W\x80\033*rB\033&a+2.4H\033&a0V\033*r1A\033*b1W\x80\033*rB\f", 300, 300, 8, 0,
         {".#.......", ".........", "#........"}},
        {"a job around the page (ESC %-12345X, @PJL)",
         "\033%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE=PCL\r\n\033E\033*t300R\033*rA\033*b1W\x3C\033*rB\f\033E"
         "\033%-12345X@PJL EOJ\r\n\033%-12345X",
         300, 300, 0, 0, {"..####.."}},
        {"9 pins: ESC K, and ESC 3 24 taken as 24/216 inch", b("\033@\0333\x18\033K\x01\x00\x80\r\n\033K\x01\x00\x01\f"), 60, 72,
         0, 0, {"#", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "#"}},
        {"24 pins: ESC * 39", b("\033@\033*\x27\x01\x00\x80\x00\x01\f"), 180, 180, 0, 0, dot24},
        {"9-dot graphics (ESC ^), after ESC $ 1/60 inch", b("\033$\x01\x00\033^\x00\x01\x00\x00\x80\f"), 60, 72, 1, 0,
         {".", ".", ".", ".", ".", ".", ".", ".", "#"}},
        {"ESC/P 2 raster, run-length (ESC ( G, ESC ( U, ESC .)",
         b("\033@\033(G\x01\x00\x01\033(U\x01\x00\x0A\033.\x01\x0A\x0A\x01\x18\x00\xFF\xAA\x00\x55\f"), 360, 360, 0, 0,
         {"#.#.#.#.#.#.#.#..#.#.#.#"}},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        std::vector<Page> pages;
        std::string why;
        ASSERT_TRUE(merida::druckbild::readPages(f.bytes, pages, why)) << why;
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].dpiX, f.dpiX);
        EXPECT_EQ(pages[0].dpiY, f.dpiY);
        EXPECT_EQ(pages[0].left, f.left);
        EXPECT_EQ(pages[0].top, f.top);
        EXPECT_EQ(image(pages[0]), f.want);
    }
}

TEST(DruckbildReader, WhatIsNotDrawnIsNamedAndNoValidByteBlamed) {
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"compression 5", "\033E\033*t300R\033*b5M\033*b2W\x01\x02\f", "Byte 14: Kompressionsart 5 (ESC *b5M) wird nicht gelesen"},
        {"only text", "\033EHallo\r\n\f", "Byte 2: nur Text (5 Zeichen), wird nicht dargestellt"},
        {"text that begins with the letters of an HPGL instruction", "INHALT\r\n\f", "Byte 0: nur Text (6 Zeichen)"},
        {"text that begins with a word like an HPGL instruction", "In Kürze\r\n\f", "Byte 0: nur Text (9 Zeichen)"},
        {"a bit image of 48 pins", b("\033*\x48\x01\x00\x00\x00\x00\x00\x00\x00\f"), "Bitbilddichte 72 (ESC * 72) wird nicht gelesen"},
        {"a job in another language", "\033%-12345X@PJL ENTER LANGUAGE=POSTSCRIPT\r\n%!PS\nshowpage\n\033%-12345X",
         "ein Auftrag in einer anderen Sprache (@PJL ENTER LANGUAGE=POSTSCRIPT)"},
        {"a byte no instruction begins with", "IN;PD10,10;#", "Byte 11: '#' ist kein HPGL-Befehl (nach PD)"},
        {"a sign without digits", "IN;PA10,-;", "Byte 8: PA: '-' ohne Ziffern ist keine Zahl"},
        {"a coordinate alone", "IN;PD10;", "Byte 3: PD: eine Koordinate ohne die zweite"},
        {"a number beyond HPGL", "IN;PA99999999999,0;", "Byte 5: PA: die Zahl 99999999999 liegt außerhalb des Bereichs von HPGL"},
        {"a label without its end", "IN;LBTEXT", "Byte 9: LB: die Ausgabe endet mitten im Befehl"},
        {"HP-GL/2 of a PCL job, a bad byte", "\033E\033%0BIN;SP1;PD1,\033%0A\033E", "Byte 13: PD: eine Koordinate ohne die zweite"},
        {"HI-80: a letter for a number", "df\rma 10 x\r\n", "Byte 9: ma: 'x' ist keine Zahl"},
        {"HI-80: too few numbers", "df\rda 10\r\n", "Byte 3: da: braucht 2 Zahlen, hat 1"},
        {"HI-80: no such command", "df\rma 1 1\r\nzz\r\n", "Byte 11: 'z' ist kein HI-80-Befehl (nach ma)"},
        {"a page cut in a raster row", "\033E\033*t300R\033*b4W\x01\x02", "die Ausgabe endet mitten in einer Rasterzeile (ESC *b4W, 2 Bytes da)"},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        std::vector<Page> pages;
        std::string why;
        EXPECT_FALSE(merida::druckbild::readPages(f.bytes, pages, why));
        EXPECT_NE(why.find(f.says), std::string::npos) << why;
    }
    // A command that draws nothing is skipped by its syntax and named once.
    Reader reader(std::string_view("\033E\033&k1W\033*t300R\033*b1W\x80\f\033&k2W\033*b1W\x80\f"));
    Page s;
    int pages = 0;
    while (reader.next(s)) pages += s.error.empty();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(reader.notes(), std::vector<std::string>{"ESC &k#W wird übersprungen (nicht ausgewertet)"});
    // Also when it comes up again at another byte or with other data: named the first time.
    const std::pair<std::string_view, std::string_view> again[] = {
        {"ESC '|' ist unbekannt", std::string_view("\033@\033|\r\n\033|\r\n\033K\x01\x00\x80\f", 16)},
        {"ESC (s#W (2 Bytes Daten)", std::string_view("\033E\033(s2Wab\033(s3Wabc\033*t300R\033*b1W\x80\f")},
    };
    for (const auto& [prefix, bytes] : again) {
        SCOPED_TRACE(std::string(prefix));
        Reader l(bytes);
        while (l.next(s)) {
        }
        const std::vector<std::string> notes = l.notes();
        int named = 0;
        for (const std::string& h : notes) named += h.find(prefix.substr(0, 8)) == 0;
        EXPECT_EQ(named, 1) << ::testing::PrintToString(notes);
        ASSERT_FALSE(notes.empty());
        EXPECT_TRUE(notes.front().starts_with(prefix)) << notes.front();
    }
}

// The pages of a port file as pcl300 prints them, each a call of int86.
struct PrintJob {
    Pc pc;
    PrintJob() { EXPECT_EQ(run("pcl300", {}, pc.env()).exitCode, 0); }
    void page() { EXPECT_EQ(run("int86", {"79", "--print", MERIDA_SOURCE_DIR "/data/sample-page.pbm"}, pc.env()).exitCode, 0); }
    void text() {
        writeFile(pc.file("text.txt"), "Zeile\n");
        EXPECT_EQ(run("int86", {"79", "--text", pc.file("text.txt")}, pc.env()).exitCode, 0);
    }
};

TEST(DruckbildProgram, WritesEveryPageItCanReadAndNamesTheOthers) {
    PrintJob twoAndText;
    twoAndText.page();
    twoAndText.page();
    twoAndText.text();

    PrintJob endsEarly;
    endsEarly.page();
    const std::string whole = readFile(endsEarly.pc.lpt(1));
    writeFile(endsEarly.pc.lpt(1), whole.substr(0, whole.size() - 3));  // without "FF ESC E"

    const struct {
        const char* name;
        PrintJob& job;
        std::vector<int> written, missing;
        const char* says;
    } cases[] = {
        {"two graphics pages and a text page", twoAndText, {1, 2}, {3}, "Seite 3 nicht gelesen, Byte "},
        {"a page without its closing bytes", endsEarly, {1}, {}, "Seite 1 unvollständig, Byte "},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        const std::string name = f.job.pc.file("seite.pbm");
        RunResult r = run("druckbild", {f.job.pc.lpt(1), "-o", name});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
        for (int n : f.written) {
            const std::string file = n == 1 ? name : f.job.pc.file("seite-" + std::to_string(n) + ".pbm");
            merida::tools::Bitmap page;
            std::string why;
            ASSERT_TRUE(merida::tools::readPbm(file, page, why)) << why;
            EXPECT_EQ(page.width, 2408);
            EXPECT_EQ(page.height, 3392);
        }
        for (int n : f.missing) EXPECT_FALSE(std::filesystem::exists(f.job.pc.file("seite-" + std::to_string(n) + ".pbm")));
    }
}

TEST(DruckbildProgram, PdfHasASheetAndA1BitImageAtThePrintersResolutionPerPage) {
    PrintJob d;
    d.page();
    d.page();
    const std::string pdf = d.pc.file("seiten.pdf"), pbm = d.pc.file("seite.pbm");
    ASSERT_EQ(run("druckbild", {d.pc.lpt(1), "-o", pdf}).exitCode, 0);
    ASSERT_EQ(run("druckbild", {d.pc.lpt(1), "-o", pbm}).exitCode, 0);
    RunResult info = run("/usr/bin/pdfinfo", {pdf});
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;
    RunResult images = run("/usr/bin/pdfimages", {"-list", pdf});
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi
    EXPECT_NE(images.out.find("   2     1 stencil  2408  3392  -       1   1  image  no"), std::string::npos) << images.out;
    EXPECT_NE(images.out.find("300   300"), std::string::npos) << images.out;
    ASSERT_EQ(run("/usr/bin/pdfimages", {"-f", "2", "-l", "2", pdf, d.pc.file("bild")}).exitCode, 0);
    EXPECT_EQ(readFile(d.pc.file("bild-000.pbm")).substr(readFile(d.pc.file("bild-000.pbm")).find("3392\n") + 5),
              readFile(d.pc.file("seite-2.pbm")).substr(readFile(d.pc.file("seite-2.pbm")).find("3392\n") + 5))
        << "the image in the PDF is the page's dots";
}

// Only a regular file is read: a folder, a FIFO (nobody writes it) or a device (that
// never ends) gets a message and exit code 1 at once; standard input is for those.
TEST(Druckbild, ReadsOnlyRegularFiles) {
    Pc pc;
    mkfifo(pc.file("fifo").c_str(), 0600);
    const struct {
        std::string input;
        const char* says;
    } cases[] = {{pc.dir.path(), "ist ein Ordner"}, {pc.file("fifo"), "ist keine Datei"}, {"/dev/zero", "ist keine Datei"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        RunResult r = run("druckbild", {c.input, "-o", pc.file("bild.png")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "druckbild: " + c.input + ": " + c.says + (c.input == pc.dir.path() ? ", keine Datei\n" : " (eine FIFO oder ein Gerät)\n"));
    }
}

}  // namespace
