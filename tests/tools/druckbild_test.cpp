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
        {"replacement delta rows (ESC *b9M): two bytes after one, three repeated after one more; then one",
         b("\033E\033*t300R\033*b9M\033*rA\033*b6W\x09\xAA\xBB\xA1\xFF\x00\033*b2W\x00\x80\033*rB\f"), 300, 300, 0, 0,
         {"........#.#.#.#.#.###.##........########################",
          "#.......#.#.#.#.#.###.##........########################"}},
        {"cursor in dots and decipoints (ESC *p#x#Y, ESC &a+#H, ESC &a#V)",
         "\033E\033*t300R\033*p8x2Y\033*r1A\033*b1W\x80\033*rB\033&a+2.4H\033&a0V\033*r1A\033*b1W\x80\033*rB\f", 300, 300, 8, 0,
         {".#.......", ".........", "#........"}},
        // The page holds its rows packed eight dots a byte: rows that start between a
        // byte's dots are shifted into place, and so is a page that does.
        {"a row off the bytes' bounds, the page from it (ESC *p3X)",
         b("\033E\033*t300R\033*p3x0Y\033*r1A\033*b3W\xFF\x81\x3C\033*rB\f"), 300, 300, 3, 0,
         {"#########......#..####.."}},
        {"a row off the bytes' bounds, the page from dot 0",
         b("\033E\033*t300R\033*p3x0Y\033*r1A\033*b3W\xFF\x81\x3C\033*rB\033*p0x1Y\033*r1A\033*b1W\x80\033*rB\f"),
         300, 300, 0, 0, {"...#########......#..####..", "#.........................."}},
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
        // so the notes stay few however many pages: text on every page is said once
        {"Text wird nicht dargestellt (1 Zeichen ab Byte 0)", std::string_view("A\fB\fC\f")},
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

// A page as the test rows say it: its black dots, resolution and the place of its first
// dot; or why it was not read.
std::string said(const Page& s) {
    if (!s.error.empty()) return "nicht gelesen: " + s.error;
    long black = 0;
    for (std::uint8_t d : s.dots()) black += d;
    const std::string dpi = std::to_string(s.dpiX) + " x " + std::to_string(s.dpiY) + " dpi";
    if (!s.hasDots()) return "leer, " + dpi;
    return std::to_string(black) + " Punkte, " + dpi + ", ab " + std::to_string(s.left) + "," + std::to_string(s.top);
}

// Small files of other programs (netpbm's converters, the CUPS filters, Ghostscript's
// devices) and the bytes of the faults they showed: each page as it was printed.
TEST(DruckbildReader, FilesOfOtherProgramsAreReadAsPrinted) {
    const std::string gs = "gs -q -dNOPAUSE -dBATCH -dSAFER -sOutputFile=f.prn ";
    const std::string twoPages = "printf '%%!PS\\n0 0 100 10 rectfill showpage 0 0 10 5 rectfill showpage\\n' > ink.ps; ";
    const struct {
        const char* name;
        std::string command;  // writes f.prn
        std::vector<std::string> pages;
    } cases[] = {
        // The raster's top line is white (the cups device's own), so 31 rows of 64 dots;
        // page 2 is a block of 42 x 20 dots.
        {"CUPS rastertohp, DeskJet in CMYK: four planes a row (ESC *r-4U, ESC *b#V), pages ended by ESC &l0H",
         twoPages + "ppdc -d . /usr/share/cups/drv/sample.drv >/dev/null 2>&1 && " + gs +
             "-sDEVICE=cups -r300 -g64x32 -dcupsColorSpace=8 -dcupsColorOrder=1 -dcupsBitsPerColor=1 -sOutputFile=r.ras ink.ps && "
             "PPD=deskjet.ppd /usr/lib/cups/filter/rastertohp 1 u t 1 '' r.ras > f.prn 2>/dev/null",
         {"1984 Punkte, 300 x 300 dpi, ab 0,151", "840 Punkte, 300 x 300 dpi, ab 0,162"}},
        // Row 1: 80h, nothing, 01h; row 2 the first plane white, the others repeated: 01h.
        {"planes in delta rows, each from its own seed row",
         "printf '\\033E\\033*t300R\\033*r-3U\\033*b3M\\033*rA\\033*b2V\\000\\200\\033*b0V\\033*b2W\\000\\001"
         "\\033*b2V\\000\\000\\033*b0V\\033*b0W\\033*rC\\014' > f.prn",
         {"3 Punkte, 300 x 300 dpi, ab 0,0"}},
        {"ESC &l0H ejects a page", "printf '\\033E\\033*t300R\\033*rA\\033*b1W\\377\\033*rC\\033&l0H\\033*rA\\033*b1W\\017\\033*rC\\033&l0H\\033E' > f.prn",
         {"8 Punkte, 300 x 300 dpi, ab 0,0", "4 Punkte, 300 x 300 dpi, ab 0,0"}},
        {"24 pins: ESC J before the first 24-pin bit image is in 1/180 inch",
         "printf '\\033@\\033J\\276\\033*\\047\\001\\000\\377\\377\\377\\014' > f.prn", {"24 Punkte, 180 x 180 dpi, ab 0,190"}},
        {"24 pins: ESC 3 n and line feeds before it, too",
         "printf '\\033@\\0333\\030\\n\\n\\033*\\047\\001\\000\\200\\000\\000\\014' > f.prn", {"1 Punkte, 180 x 180 dpi, ab 0,48"}},
        {"pbmtolj of a white A4: 3508 white rows", "pbmmake -white 2480 3508 | pbmtolj -resolution 300 > f.prn", {"leer, 300 x 300 dpi"}},
        {"a second page of only a form feed", "printf '\\033E\\033*t300R\\033*b1W\\200\\014\\014\\033E' > f.prn",
         {"1 Punkte, 300 x 300 dpi, ab 0,0", "leer, 300 x 300 dpi"}},
        {"pbmtoepson of a white page, and a form feed", "pbmmake -white 240 30 | pbmtoepson > f.prn; printf '\\014' >> f.prn",
         {"leer, 72 x 72 dpi", "leer, 72 x 72 dpi"}},
        {"a PCL XL job (Ghostscript's lj5mono)", twoPages + gs + "-sDEVICE=lj5mono ink.ps",
         {"nicht gelesen: Byte 63: ein Auftrag in einer anderen Sprache (@PJL ENTER LANGUAGE = PCLXL), keine Seite "
          "eines PCL- oder ESC/P-Druckers"}},
        {"DEC sixel graphics (Ghostscript's la50)", twoPages + gs + "-sDEVICE=la50 ink.ps",
         {"nicht gelesen: Byte 0: eine Sixel-Grafik (ESC P q), keine Seite eines PCL- oder ESC/P-Druckers"}},
        {"sixel graphics after control sequences (Ghostscript's ln03)", twoPages + gs + "-sDEVICE=ln03 ink.ps",
         {"nicht gelesen: Byte 0: eine Sixel-Grafik (ESC P q), keine Seite eines PCL- oder ESC/P-Druckers"}},
        // Across pages and jobs.
        {"a second raster graphic in delta rows starts from a white seed row",
         "printf '\\033E\\033*t300R\\033*b3M\\033*rA\\033*b2W\\000\\300\\033*rB\\033*rA\\033*b2W\\001\\003\\033*rB\\014' > f.prn",
         {"4 Punkte, 300 x 300 dpi, ab 0,0"}},
        {"a PostScript job, then a PCL job",
         "printf '\\033%%-12345X@PJL ENTER LANGUAGE = POSTSCRIPT\\r\\n%%!PS\\nshowpage\\n\\033%%-12345X@PJL ENTER LANGUAGE = PCL\\r\\n"
         "\\033E\\033*t300R\\033*b1W\\200\\014' > f.prn",
         {"nicht gelesen: Byte 9: ein Auftrag in einer anderen Sprache (@PJL ENTER LANGUAGE = POSTSCRIPT), keine Seite "
          "eines PCL- oder ESC/P-Druckers",
          "1 Punkte, 300 x 300 dpi, ab 0,0"}},
        {"a page without FF or ESC E ends at the next job",
         "printf '\\033E\\033*t300R\\033*b1W\\200\\033%%-12345X@PJL JOB\\r\\n\\033*b1W\\300\\014' > f.prn",
         {"1 Punkte, 300 x 300 dpi, ab 0,0", "2 Punkte, 300 x 300 dpi, ab 0,0"}},
        {"page 2 of an ESC/P file starts at the top of form",
         "printf '\\033@\\033K\\001\\000\\200\\n\\n\\014\\033K\\001\\000\\200\\014' > f.prn",
         {"1 Punkte, 60 x 72 dpi, ab 0,0", "1 Punkte, 60 x 72 dpi, ab 0,0"}},
    };
    for (const auto& f : cases) {
        SCOPED_TRACE(f.name);
        merida::test::TempDir dir;
        ASSERT_EQ(run("/bin/sh", {"-c", f.command}, {}, dir.path()).exitCode, 0);
        const std::string bytes = readFile(dir / "f.prn");
        Reader reader{std::string_view(bytes)};
        std::vector<std::string> pages;
        for (Page s; reader.next(s);) pages.push_back(said(s));
        EXPECT_EQ(pages, f.pages);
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
            EXPECT_EQ(page.width, 2480);  // the A4 sheet at 300 dpi
            EXPECT_EQ(page.height, 3508);
        }
        for (int n : f.missing) EXPECT_FALSE(std::filesystem::exists(f.job.pc.file("seite-" + std::to_string(n) + ".pbm")));
    }
}

merida::tools::Bitmap bitmap(const std::string& file) {
    merida::tools::Bitmap b;
    std::string why;
    EXPECT_TRUE(merida::tools::readPbm(file, b, why)) << why;
    return b;
}

// The PDF, the PBM and the PNG show the sheet alike (Ghostscript renders the PDF at the
// printer's resolution dot for dot as the PBM); the PDF holds the raster as a 1-bit
// image at that resolution, and --raster writes that raster alone.
TEST(DruckbildProgram, PdfPbmAndPngShowTheSheetAndRasterKeepsTheRaster) {
    PrintJob d;
    d.page();
    d.page();
    const std::string pdf = d.pc.file("seiten.pdf");
    ASSERT_EQ(run("druckbild", {d.pc.lpt(1), "-o", pdf}).exitCode, 0);
    ASSERT_EQ(run("druckbild", {d.pc.lpt(1), "-o", d.pc.file("blatt.pbm")}).exitCode, 0);
    ASSERT_EQ(run("druckbild", {d.pc.lpt(1), "-o", d.pc.file("blatt.png")}).exitCode, 0);
    ASSERT_EQ(run("druckbild", {d.pc.lpt(1), "--raster", "-o", d.pc.file("raster.pbm")}).exitCode, 0);
    RunResult info = run("/usr/bin/pdfinfo", {pdf});
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;
    RunResult images = run("/usr/bin/pdfimages", {"-list", pdf});
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi
    EXPECT_NE(images.out.find("   2     1 stencil  2408  3392  -       1   1  "), std::string::npos) << images.out;
    EXPECT_NE(images.out.find("300   300"), std::string::npos) << images.out;
    ASSERT_EQ(run("/usr/bin/pdfimages", {"-f", "2", "-l", "2", pdf, d.pc.file("bild")}).exitCode, 0);
    const merida::tools::Bitmap raster = bitmap(d.pc.file("raster-2.pbm")), inPdf = bitmap(d.pc.file("bild-000.pbm"));
    EXPECT_EQ(raster.width, 2408);
    EXPECT_EQ(raster.height, 3392);
    EXPECT_TRUE(inPdf.rows == raster.rows) << "the image in the PDF is the page's dots";

    ASSERT_EQ(run("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pbmraw", "-r300",
                                  "-sOutputFile=" + d.pc.file("gs-%d.pbm"), pdf}).exitCode, 0);
    RunResult png = run("/usr/bin/pngtopnm", {d.pc.file("blatt-2.png")});
    writeFile(d.pc.file("png.pbm"), png.out);
    const merida::tools::Bitmap sheet = bitmap(d.pc.file("blatt-2.pbm"));
    EXPECT_EQ(sheet.width, 2480);
    EXPECT_EQ(sheet.height, 3508);
    EXPECT_TRUE(sheet.rows == bitmap(d.pc.file("gs-2.pbm")).rows) << "the sheet is the PDF's page";
    EXPECT_TRUE(sheet.rows == bitmap(d.pc.file("png.pbm")).rows) << "the PNG is the PBM";
    long moved = 0;  // the raster lies on the sheet 71 dots from its left edge, the A4 margin
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x) moved += raster.black(x, y) != sheet.black(x + 71, y);
    EXPECT_EQ(moved, 0);
}

// An A4 page and a Letter page: each on its own sheet, in the PDF and as images.
TEST(DruckbildProgram, EachPageOnItsOwnSheet) {
    merida::test::TempDir dir;
    writeFile(dir / "a4-letter.prn", "\033E\033&l26A\033*t300R\033*b1W\x80\f\033E\033&l2A\033*t300R\033*b1W\x80\f\033E");
    ASSERT_EQ(run("druckbild", {dir / "a4-letter.prn", "-o", dir / "seiten.pdf"}).exitCode, 0);
    RunResult info = run("/usr/bin/pdfinfo", {"-f", "1", "-l", "2", dir / "seiten.pdf"});
    EXPECT_NE(info.out.find("Page    1 size:  595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page    2 size:  612 x 792 pts (letter)"), std::string::npos) << info.out;
    ASSERT_EQ(run("druckbild", {dir / "a4-letter.prn", "-o", dir / "seite.pbm"}).exitCode, 0);
    const merida::tools::Bitmap a4 = bitmap(dir / "seite.pbm"), letter = bitmap(dir / "seite-2.pbm");
    EXPECT_EQ(std::make_pair(a4.width, a4.height), std::make_pair(2480, 3508));
    EXPECT_EQ(std::make_pair(letter.width, letter.height), std::make_pair(2550, 3300));
    EXPECT_TRUE(a4.black(71, 0));  // the A4 margin is 71 dots, Letter's a quarter inch
    EXPECT_TRUE(letter.black(75, 0));
    // A logical page moved 75 dots left (ESC &l-180U) begins 4 dots off the sheet: what
    // lies there is cut, the rest keeps its place.
    writeFile(dir / "links.prn", "\033E\033&l-180U\033*t300R\033*b2W\x88\x01\f");
    ASSERT_EQ(run("druckbild", {dir / "links.prn", "-o", dir / "links.pbm"}).exitCode, 0);
    const merida::tools::Bitmap moved = bitmap(dir / "links.pbm");
    EXPECT_EQ(moved.width, 2480);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(moved.black(x, 0), x == 0 || x == 11) << x;
}

// The PDF's image coding on rows of every kind of run: short and long (past 2560 dots,
// the longest code), white and black, changes near and far from those of the row above.
// Ghostscript renders the PDF as the PBM shows the sheet, dot for dot.
TEST(DruckbildProgram, PdfCodesEveryRunAsThePbmShowsIt) {
    merida::test::TempDir dir;
    std::string prn = "\033E\033*t600R\033*r0A";
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int y = 0; y < 64; ++y) {
        std::string row(625, '\0');  // 5000 dots
        bool black = y % 3 == 0;
        for (std::size_t x = 0; x < 5000;) {
            const std::size_t n = y % 8 == 1 ? 2600 + next() % 1500 : y % 8 == 2 ? 1 + next() % 4 : 1 + next() % 300;
            for (std::size_t k = x; k < std::min<std::size_t>(x + n, 5000); ++k)
                if (black) row[k / 8] = static_cast<char>(row[k / 8] | 0x80 >> k % 8);
            x += n;
            black = !black;
        }
        prn += "\033*b625W" + row;
    }
    writeFile(dir / "runs.prn", prn + "\033*rB\f\033E");
    ASSERT_EQ(run("druckbild", {dir / "runs.prn", "-o", dir / "runs.pdf"}).exitCode, 0);
    ASSERT_EQ(run("druckbild", {dir / "runs.prn", "-o", dir / "runs.pbm"}).exitCode, 0);
    ASSERT_EQ(run("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pbmraw", "-r600",
                                  "-sOutputFile=" + dir / "gs.pbm", dir / "runs.pdf"}).exitCode, 0);
    const merida::tools::Bitmap sheet = bitmap(dir / "runs.pbm"), rendered = bitmap(dir / "gs.pbm");
    EXPECT_EQ(std::make_pair(sheet.width, sheet.height), std::make_pair(rendered.width, rendered.height));
    EXPECT_TRUE(sheet.rows == rendered.rows);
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
