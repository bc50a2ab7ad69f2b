// Reading rules of memory files over a table of small files, and section selection.
#include "platform/forms/memfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using merida::forms::MemoryFile;

namespace {

// One row of the table: the raw file content, the lines it must give, and a name that is printed
// when they differ.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(MemoryFile, ReadingRules) {
    const std::string hundred(100, 'x');
    // A tab fills with blanks to the next multiple of 8: "abc" stands at column 3 and gets five,
    // 78 characters get two and reach column 80, so the q after them is dropped. The literals with
    // \x1A are split because a hex escape swallows every hex digit behind it, and the b or a that
    // follows would become part of the number.
    const Case cases[] = {
        {"CR", "a\rb\r", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF CR", "a\n\rb\n\r", {"a", "b"}},
        {"CR CR is an empty line", "a\r\rb", {"a", "", "b"}},
        {"LF LF is an empty line", "a\n\nb", {"a", "", "b"}},
        {"CR LF CR LF", "a\r\n\r\nb", {"a", "", "b"}},
        {"last line without end", "a\r\nb", {"a", "b"}},
        {"tab at column 3 fills to 8", "abc\tX\r\n", {"abc     X"}},
        {"tab at column 0 and at 8", "\tA\tB", {"        A       B"}},
        {"100 characters keep 80", hundred + "\r\nz", {std::string(80, 'x'), "z"}},
        {"tab to column 80 drops the rest", std::string(78, 'y') + "\tq", {std::string(78, 'y') + "  "}},
        {"Ctrl-Z at the start ends the file", "a\r\n\x1A" "b\r\nc\r\n", {"a"}},
        {"Ctrl-Z first of all", "\x1A" "a\r\n", {}},
        {"Ctrl-Z inside a line ends that line", "ab\x1A" "cd\r\nef\r\n", {"ab", "ef"}},
        {"empty file", "", {}},
    };
    for (const Case& f : cases) {
        MemoryFile m;
        m.load(f.bytes);
        EXPECT_EQ(m.lines(), f.lines) << f.name;
    }
}

TEST(MemoryFile, KeepsAtMost200Lines) {
    // The keyword line uses up one of the 200 lines, so e1 to e199 fit, while e200 and the whole
    // *T section fall away.
    std::string bytes = "*S\r\n";
    for (int k = 1; k <= 200; ++k) {  // 201 lines with the keyword line
        bytes += 'e';
        bytes += std::to_string(k);
        bytes += "\r\n";
    }
    bytes += "*T\r\nt\r\n";
    MemoryFile m(200, 80);
    m.load(bytes);
    // An assertion that stops the test, since back() on an empty list is undefined.
    ASSERT_EQ(m.lines().size(), 200u);
    EXPECT_EQ(m.lines().back(), "e199");
    ASSERT_TRUE(m.select("*S"));
    EXPECT_EQ(m.count(), 199);
    EXPECT_FALSE(m.select("*T"));  // beyond line 200: not there
}

TEST(MemoryFile, SectionsByExactName) {
    MemoryFile m;
    // *LEER is followed at once by the next keyword line: a section that exists but has no
    // entries.
    m.load("vorher\r\n*DRUCKER,A\r\nd1\r\nd2\r\n*ZEIGE \r\nz1\r\n*LEER\r\n*DRUCKER\r\nzweite\r\n*plotter\r\np\r\n");
    ASSERT_TRUE(m.select("*DRUCKER"));  // ",A" is not part of the name; the first one wins
    EXPECT_EQ(m.count(), 2);
    EXPECT_EQ(m.entry(0), "d1");
    EXPECT_EQ(m.entry(1), "d2");
    // With two entries, index 2 is the first one past the end; it gives an empty string, not an
    // error.
    EXPECT_EQ(m.entry(2), "");
    EXPECT_FALSE(m.select("*DRUCKER,A"));
    EXPECT_FALSE(m.select("*ZEIGE"));  // the trailing blank counts
    EXPECT_TRUE(m.select("*ZEIGE "));
    EXPECT_EQ(m.entry(0), "z1");
    EXPECT_TRUE(m.select("*LEER"));
    EXPECT_EQ(m.count(), 0);
    EXPECT_FALSE(m.select("*PLOTTER"));  // case counts
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.entry(0), "");
    // section() returns the entries directly and selects nothing: after the failed select above
    // there is still no selection.
    EXPECT_EQ(m.section("*plotter"), (std::vector<std::string_view>{"p"}));
    EXPECT_FALSE(m.hasSelection());
}

TEST(MemoryFile, MissingFileIsEmpty) {
    MemoryFile m;
    // Loaded first, so that lines surviving the failed read would be noticed.
    m.load("*A\r\nx\r\n");
    EXPECT_FALSE(m.readFile("/nonexistent/setup.cl"));
    EXPECT_TRUE(m.lines().empty());
    EXPECT_FALSE(m.select("*A"));
}

}  // namespace
