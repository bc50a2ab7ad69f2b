// The printer dispatchers in-process, byte for byte: geometry, the band formats of the
// three families, the text functions, and what a call must never do.
#include <unistd.h>

#include <random>

#include "drivers/printer/pcl.h"
#include "tests/drivers/printer/printer_fixture.h"

namespace merida::printer {
namespace {

// Sends numbered functions in AX to the six printer programs and compares the bytes that reach the
// port with strings built here. In graphics, function 1 opens the page, 6 precedes a band, 2
// carries the band's bytes and 3 closes the page; 7 to 13 serve text. Bands and text lines pass
// through the same store in a driver, so the order of calls inside a test matters: what one call
// leaves there can appear in a later one. The helpers build the expected rows, bands and headers
// independently of the drivers.
struct Geometry {
    const DriverTable* d;
    std::uint16_t densityCx, densityDx, rows, lastDot;
};

// Function 4 reports density and function 5 the page size, both in CX and DX. The last dot is the
// band width less one: pcl300 takes 2408 columns, so it reports 2407.
TEST_F(PrinterTest, GeometryOfAllSix) {
    const Geometry table[] = {{&driver::program("pcl300"), 1000, 11812, 3392, 2407}, {&driver::program("pcl150"), 1000, 5906, 1648, 1207},
                              {&driver::program("pin24a"), 1000, 7086, 2040, 2447},  {&driver::program("pin24b"), 1000, 7086, 2040, 1439},
                              {&driver::program("pin9wide"), 1667, 4724, 800, 1631}, {&driver::program("pin9"), 1667, 4724, 800, 959}};
    for (const Geometry& g : table) {
        RegisterFrame r{.ax = 4, .bx = 0x1111, .cx = 0, .dx = 0, .si = 0x2222, .di = 3, .ds = 4, .es = 5, .bp = 6};
        EXPECT_EQ(call(*g.d, r), "");
        // Comparing the whole frame proves that only CX and DX change; the other registers hold
        // distinct values so that a swap would show.
        EXPECT_EQ(r, (RegisterFrame{4, 0x1111, g.densityCx, g.densityDx, 0x2222, 3, 4, 5, 6})) << g.d->name;
        r.ax = 5;
        EXPECT_EQ(call(*g.d, r), "");
        EXPECT_EQ(r.cx, g.rows) << g.d->name;
        EXPECT_EQ(r.dx, g.lastDot) << g.d->name;
        // CX and DX start at 7, so the zeros below must have been written by the call.
        r = {.ax = 0, .cx = 7, .dx = 7};
        call(*g.d, r);
        EXPECT_EQ(r.cx, 0);
        EXPECT_EQ(r.dx, 0);
    }
    // Function 0 returns the port counted from zero: LPT1 gave CX 0 above, LPT2 gives 1.
    useLpt(2);
    RegisterFrame r{.ax = 0, .cx = 9, .dx = 9};
    call(driver::program("pin9"), r);
    EXPECT_EQ(r.cx, 1);
    EXPECT_EQ(r.dx, 0);
}

// 14 is one past the last function. 0x0107 and 0x0100 have low bytes 7 and 0, which are valid
// functions, so this fails if a dispatcher looks at AL instead of all of AX.
TEST_F(PrinterTest, UnknownFunctionsChangeNothing) {
    for (const DriverTable* d : kAllPrinters)
        for (std::uint16_t ax : {14, 0x0107, 0x0100, 0xFFFF}) {
            RegisterFrame r{ax, 1, 2, 3, 4, 5, 6, 7, 8};
            const RegisterFrame before = r;
            EXPECT_EQ(call(*d, r, "xyz"), "");
            EXPECT_EQ(r, before) << d->name << " AX=" << ax;
        }
}

std::string pclRow(std::size_t rowBytes, const std::string& bytes) {
    std::string row = "\033*b" + std::to_string(rowBytes) + "W" + bytes;
    // The 7 is the length of the command in front of the data: three bytes of escape sequence,
    // three digits and the W. It holds only for row sizes of 100 to 999; missing data bytes become
    // white.
    row.resize(7 + rowBytes, '\0');
    return row;
}

// A white band with the given columns set. Each column must be below width, and a column listed
// twice keeps its last value.
std::string band(std::size_t width, std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
    std::string b(width, '\0');
    for (auto [col, v] : set) b[col] = static_cast<char>(v);
    return b;
}

// A band byte is a column of eight dots with bit 7 on top. So 0x80 in column 0 lands in the first
// row as its leftmost dot, and 0x01 in column 2407 lands in the eighth row as the lowest bit of
// byte 300.
TEST_F(PrinterTest, PclBandsBecomeEightRasterRows) {
    const std::string white = pclRow(301, "");
    struct Row {
        std::string band;
        std::array<std::string, 8> rows;
    };
    // Eight full columns fill exactly one byte in each of the eight rows.
    std::string ff(8, '\xFF');
    const Row table[] = {
        {band(2408, {{0, 0x80}}), {pclRow(301, "\x80"), white, white, white, white, white, white, white}},
        {band(2408, {{2407, 0x01}}),
         {white, white, white, white, white, white, white, pclRow(301, std::string(300, '\0') + "\x01")}},
        {ff, {pclRow(301, "\xFF"), pclRow(301, "\xFF"), pclRow(301, "\xFF"), pclRow(301, "\xFF"),
              pclRow(301, "\xFF"), pclRow(301, "\xFF"), pclRow(301, "\xFF"), pclRow(301, "\xFF")}},
        {"", {white, white, white, white, white, white, white, white}},
    };
    for (const Row& t : table) {
        std::string expected;
        for (const auto& r : t.rows) expected += r;
        EXPECT_EQ(call(driver::program("pcl300"), 2, t.band), expected);
    }
    // A short band after a full one: the store is cleared, the right side is white.
    call(driver::program("pcl300"), 2, std::string(2408, '\xFF'));
    std::string out = call(driver::program("pcl300"), 2, "\xFF");
    // 308 is one complete row, 7 command bytes and 301 data bytes. Only column 0 was sent, so the
    // row holds a single dot, 0x80.
    EXPECT_EQ(out.substr(0, 308), pclRow(301, "\x80"));
    EXPECT_EQ(call(driver::program("pcl300"), 6), "");
}

// The column-to-row transposition as plainly written, to check the fast one against.
std::string plainTransposition(const std::string& b, std::size_t width) {
    std::string out;
    for (int i = 0; i < 8; ++i) {
        std::string row(width / 8, '\0');
        // Bit 7-i of column j becomes dot j of row i. For example, 0x20 in column 9 is row 2, byte
        // 1, bit 0x40.
        for (std::size_t j = 0; j < width; ++j)
            if (static_cast<std::uint8_t>(b[j]) & (0x80 >> i)) row[j / 8] |= static_cast<char>(0x80 >> (j % 8));
        out += pclRow(width / 8, row);
    }
    return out;
}

TEST_F(PrinterTest, PclTranspositionOfRandomBands) {
    // The fixed seed yields the same bands in every run, so a failure can be repeated.
    std::mt19937 rng(42);
    for (const DriverTable* d : {&driver::program("pcl300"), &driver::program("pcl150")}) {
        std::size_t w = d == &driver::program("pcl300") ? 2408 : 1208;
        for (int k = 0; k < 20; ++k) {
            std::string b(w, '\0');
            for (char& c : b) c = static_cast<char>(rng());
            EXPECT_EQ(call(*d, 2, b), plainTransposition(b, w));
        }
    }
}

// The two resolutions differ in the number before F as well as in the dots per inch, so neither
// string can be derived from the other by swapping 300 for 150.
TEST_F(PrinterTest, PclGraphicsFrame) {
    EXPECT_EQ(call(driver::program("pcl300"), 1), "\033E\033&l1E\033&l0L\033&l80F\033&a99M\033*c0F\033*t300R\033*rA");
    EXPECT_EQ(call(driver::program("pcl150"), 1), "\033E\033&l1E\033&l0L\033&l75F\033&a99M\033*c0F\033*t150R\033*rA");
    EXPECT_EQ(call(driver::program("pcl150"), 3), "\033*rB\f\033E");
}

std::string pin24Header(std::uint16_t w) {
    // The column count goes out low byte first: 1440 is 0x05A0 and is sent as A0 05.
    return std::string("\x1B\x33\x18\x1B\x3C\x1B\x2A\x27", 8) + static_cast<char>(w & 0xFF) + static_cast<char>(w >> 8);
}

// Three bands of eight dots make one 24-dot pass. The first two are only stored; function 6 before
// the third sends the header, and the third band releases the data.
TEST_F(PrinterTest, Pin24PrintsAPassAfterExactlyThreeBands) {
    const std::size_t w = 1440;
    EXPECT_EQ(call(driver::program("pin24b"), 1), "\r\n");
    const std::string b0 = band(w, {{0, 0xA1}, {w - 1, 0x01}}), b1 = band(w, {{0, 0xB2}}), b2 = band(w, {{1, 0xC3}});
    for (const std::string* b : {&b0, &b1}) {
        EXPECT_EQ(call(driver::program("pin24b"), 6), "");
        EXPECT_EQ(call(driver::program("pin24b"), 2, *b), "");
    }
    std::string header = call(driver::program("pin24b"), 6);
    EXPECT_EQ(header, pin24Header(w));
    std::string pass = call(driver::program("pin24b"), 2, b2.substr(0, 2));  // a short third band
    ASSERT_EQ(pass.size(), 3 * w + 2);
    std::string expected(3 * w, '\0');
    for (std::size_t c = 0; c < w; ++c) {
        // The pass is sent column by column, three bytes from top to bottom. Column 0 goes out as
        // A1 B2 00 and column 1 as 00 00 C3.
        expected[3 * c] = b0[c];
        expected[3 * c + 1] = b1[c];
        expected[3 * c + 2] = c < 2 ? b2[c] : '\0';
    }
    EXPECT_EQ(pass, expected + "\r\n");
    // The store is empty again: the next pass of three empty bands is all white.
    for (int k = 0; k < 2; ++k) call(driver::program("pin24b"), 2, "");
    // No function 6 was called here, yet the third band still sends the pass: function 2 does the
    // counting and function 6 only adds the header.
    EXPECT_EQ(call(driver::program("pin24b"), 2, ""), std::string(3 * w, '\0') + "\r\n");
}

TEST_F(PrinterTest, Pin24DropsAnUnfinishedPass) {
    const std::size_t w = 2448;
    std::string out = call(driver::program("pin24a"), 1);
    // Bands one to three make a full pass. The fourth opens a second one that function 3 does not
    // send, so the expected output has one header and one block of data.
    for (int k = 0; k < 4; ++k) {
        out += call(driver::program("pin24a"), 6);
        out += call(driver::program("pin24a"), 2, std::string(w, '\x55'));
    }
    out += call(driver::program("pin24a"), 3);
    EXPECT_EQ(out, "\r\n" + pin24Header(w) + std::string(3 * w, '\x55') + "\r\n\f\033@");
    // 2448 is 0x0990, low byte first.
    EXPECT_EQ(pin24Header(w).substr(8), "\x90\x09");
    // Function 1 restarts the count: the fourth band is gone for good.
    call(driver::program("pin24a"), 1);
    call(driver::program("pin24a"), 2, "");
    call(driver::program("pin24a"), 2, "");
    // Three more bands are needed before anything goes out, and none of the 0x55 bytes may appear
    // in them.
    EXPECT_EQ(call(driver::program("pin24a"), 2, ""), std::string(3 * w, '\0') + "\r\n");
}

// A text line wipes the stored bands but leaves their count at two, so the single band sent
// afterwards completes the pass.
TEST_F(PrinterTest, Pin24TextLineClearsCollectedBands) {
    call(driver::program("pin24b"), 1);
    call(driver::program("pin24b"), 2, std::string(1440, '\x11'));
    call(driver::program("pin24b"), 2, std::string(1440, '\x22'));
    EXPECT_EQ(call(driver::program("pin24b"), 11, "Text"), "Text\r\n");
    // The line itself stays in the store, where plane 0 of the pass is.
    std::string pass = call(driver::program("pin24b"), 2, "\x33");
    std::string expected(3 * 1440, '\0');
    // Plane 0 supplies the first byte of each column, so the four letters land at offsets 0, 3, 6
    // and 9.
    for (int c = 0; c < 4; ++c) expected[3 * c] = "Text"[c];
    // Plane 2 of column 0, the band just sent; 0x11 and 0x22 from the earlier bands are gone.
    expected[2] = '\x33';
    EXPECT_TRUE(pass == expected + "\r\n");
}

TEST_F(PrinterTest, Pin9OneBandIsOnePass) {
    EXPECT_EQ(call(driver::program("pin9"), 1), "\r\n");
    std::string header = call(driver::program("pin9"), 6);
    // The last two bytes are the width, 0x03C0, which is 960 columns.
    EXPECT_EQ(header, std::string("\x1B\x33\x18\x1B\x3C\x1B\x4C\xC0\x03", 9));
    std::string data = call(driver::program("pin9"), 2, "\x81\x42");
    EXPECT_EQ(header.size() + data.size(), 9u + 960 + 2);
    // A short band is filled up with white to the announced width; with fewer bytes the printer
    // would take the line end as dots.
    EXPECT_EQ(data, "\x81\x42" + std::string(958, '\0') + "\r\n");
    // Without function 6 the bytes go out bare; the store was white again.
    EXPECT_EQ(call(driver::program("pin9"), 2, ""), std::string(960, '\0') + "\r\n");
    // 0x0660 is 1632 columns, the last dot 1631 plus one.
    EXPECT_EQ(call(driver::program("pin9wide"), 6).substr(7), "\x60\x06");
    EXPECT_EQ(call(driver::program("pin9wide"), 3), "\f\033@");
}

struct TextCase {
    const DriverTable* d;
    std::uint16_t ax;
    std::string data;
    std::string expected;
};

TEST_F(PrinterTest, TextFunctionsOfEachFamily) {
    // "\xE1" "e" is written as two literals because a hex escape swallows every hex digit after
    // it, and e is one. Bytes above 0x7F must reach the port unchanged.
    const TextCase table[] = {
        {&driver::program("pcl300"), 7, "", "\033E\033&lloe6\r\n\r\n\r\n\033(10U"},
        {&driver::program("pcl300"), 8, "", "\033(s3t12vp10H\033(s3B"},
        {&driver::program("pcl300"), 9, "", "\033(s0B\033(s3t10vp12H"},
        {&driver::program("pcl150"), 10, "", "\033(s3t12vp10H\f\033E"},
        {&driver::program("pcl300"), 11, "", "\033&a+566H\r\n"},
        {&driver::program("pcl300"), 11, "Gr\x81\xE1" "e", "\033&a+566HGr\x81\xE1" "e\r\n"},
        {&driver::program("pcl300"), 12, "", "\f\r\n\r\n\r\n"},
        {&driver::program("pcl150"), 13, "", "\033(s3t12vp10H\033(s0B"},
        {&driver::program("pin24a"), 7, "", "\033x\001\r\n"},
        {&driver::program("pin24a"), 8, "", "\x0E"},
        {&driver::program("pin24b"), 9, "", "\x0F"},
        {&driver::program("pin24a"), 10, "", ""},
        {&driver::program("pin24a"), 11, "Zeile 1", "Zeile 1\r\n"},
        {&driver::program("pin24b"), 12, "", "\f\n"},
        {&driver::program("pin24a"), 13, "", "\x1B\x40"},
        {&driver::program("pin9"), 7, "", "\r\n\033R\002"},
        {&driver::program("pin9"), 8, "", "\x0E"},
        {&driver::program("pin9wide"), 9, "", "\x0F"},
        {&driver::program("pin9"), 10, "", ""},
        {&driver::program("pin9wide"), 11, "", "\r\n"},
        {&driver::program("pin9"), 12, "", "\f\n"},
        {&driver::program("pin9"), 13, "", "\x1B\x40"},
    };
    for (const TextCase& t : table) EXPECT_EQ(call(*t.d, t.ax, t.data), t.expected) << t.d->name << " " << t.ax;
}

// A byte count larger than the store copies only what the store holds.
TEST_F(PrinterTest, OversizedCountsStopAtTheStore) {
    // 65535 is the largest count CX can carry and exceeds every store.
    const std::string huge(65535, '\x7F');
    struct Limit {
        const DriverTable* d;
        std::size_t bandOut, textOut;
    };
    // The 24-pin drivers send nothing for a first band, hence 0, but a text line may fill the
    // store of all three planes: 3 * 2448 is 7344 bytes for pin24a.
    const Limit table[] = {{&driver::program("pcl300"), 8 * (7 + 301), 2408}, {&driver::program("pcl150"), 8 * (7 + 151), 1208},
                           {&driver::program("pin9"), 960 + 2, 960},          {&driver::program("pin9wide"), 1632 + 2, 1632},
                           {&driver::program("pin24a"), 0, 3 * 2448},         {&driver::program("pin24b"), 0, 3 * 1440}};
    for (const Limit& l : table) {
        // Starts the band count afresh, which the expected 0 for the 24-pin drivers relies on.
        call(*l.d, 1);
        RegisterFrame r{.ax = 2, .cx = 0xFFFF};
        EXPECT_EQ(call(*l.d, r, huge).size(), l.bandOut) << l.d->name;
        r = {.ax = 11, .cx = 0xFFFF};
        std::string text = call(*l.d, r, huge);
        std::string prefix = l.d == &driver::program("pcl300") || l.d == &driver::program("pcl150") ? "\033&a+566H" : "";
        EXPECT_EQ(text, prefix + std::string(l.textOut, '\x7F') + "\r\n") << l.d->name;
        // CX larger than what the caller sent: the rest of its memory reads as zero.
        r = {.ax = 11, .cx = 5};
        // The explicit length 5 keeps the three zeros, which would otherwise end the string after
        // "ab".
        EXPECT_EQ(call(*l.d, r, "ab"), prefix + std::string("ab\0\0\0", 5) + "\r\n") << l.d->name;
    }
}

// A port file removed while the driver is loaded (the user printed it and deleted it)
// is created again at the next call, holding only what came after.
TEST_F(PrinterTest, ARemovedPortFileIsCreatedAgain) {
    call(driver::program("pin9"), 13);
    ASSERT_EQ(test::readFile(pc.lpt(port)), "\x1b@");
    // Unlinking removes only the name. A descriptor still open on the old file would go on
    // accepting writes that no one could find under the path.
    ASSERT_EQ(::unlink(pc.lpt(port).c_str()), 0);
    // The new file begins at offset 0, so the position up to which output was already read must go
    // back too.
    seen = 0;
    EXPECT_EQ(call(driver::program("pin9"), 12), "\f\n");
    EXPECT_EQ(test::readFile(pc.lpt(port)), "\f\n");
}

}  // namespace
}  // namespace merida::printer
