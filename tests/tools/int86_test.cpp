// int86, the shell's interrupt calls: the register line, numbers in decimal and hex,
// a vector nobody hooked, and its input files checked before they are used.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/support.h"

namespace merida::test {
namespace {

TEST(Int86, RegistersAndErrors) {
    Pc pc;
    ASSERT_EQ(run("pin24b", {"LPT3"}, pc.env()).exitCode, 0);
    RunResult r = run("int86", {"79", "AX=0107h", "BX=12", "DX=0FFFFh", "abc"}, pc.env());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "AX=0107 BX=000C CX=0003 DX=FFFF SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
    r = run("int86", {"79", "AX=0"}, pc.env());
    EXPECT_EQ(r.out, "AX=0000 BX=0000 CX=0002 DX=0000 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
    r = run("int86", {"79", "AX=11", "CX=5", "Grüß"}, pc.env());
    EXPECT_EQ(readFile(pc.lpt(3)), std::string("Gr\x81\xE1\0\r\n", 7));
    r = run("int86", {"7C", "AX=5"}, pc.env());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("7CH"), std::string::npos) << r.err;
    // Hex as the register line prints it, with h or 0x; without either it is refused
    // with a hint how hex is written.
    r = run("int86", {"79", "AX=0x0D40", "BX=0D40h", "DX=3392"}, pc.env());
    EXPECT_EQ(r.out, "AX=0D40 BX=0D40 CX=0000 DX=0D40 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000\n");
    for (const char* bad : {"AX=zz", "AX=0D40", "AX=0x", "AX=0x10000", "AX=65536"}) {
        r = run("int86", {"79", bad}, pc.env());
        EXPECT_EQ(r.exitCode, 1) << bad;
        EXPECT_NE(r.err.find("AX=0x0D40"), std::string::npos) << r.err;
    }
    EXPECT_EQ(run("int86", {"797"}, pc.env()).exitCode, 1);
    EXPECT_EQ(run("int86", {"79", "--print", pc.file("missing.pbm")}, pc.env()).exitCode, 1);
}

// What int86 reads is checked before it is used: an image whose header promises more
// than the file holds is refused before room is made for it (under a 400 MB address
// space, which the 1.25 GB the header asks for would exceed), and a folder or a FIFO
// as the file of calls gets a message instead of a crash or a wait.
TEST(Int86, FilesAreCheckedBeforeUse) {
    Pc pc;
    ASSERT_EQ(run("pcl300", {}, pc.env()).exitCode, 0);
    writeFile(pc.file("gross.pbm"), "P4\n100000 100000\n");
    writeFile(pc.file("kurz.pbm"), "P1\n3 3\n1 0 1\n0 1");
#ifdef __SANITIZE_ADDRESS__
    const char* limit = "";  // the sanitizer reserves more address space than any limit allows
#else
    const char* limit = "ulimit -v 400000 && ";
#endif
    for (const char* image : {"gross.pbm", "kurz.pbm"}) {
        SCOPED_TRACE(image);
        RunResult r = run("/bin/sh", {"-c", std::string(limit) + "exec \"$0\" 79 --print \"$1\"", binDir() + "/int86",
                                      pc.file(image)}, pc.env());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "int86: " + pc.file(image) + ": Bilddaten zu kurz\n");
    }
    mkfifo(pc.file("fifo").c_str(), 0600);
    for (const std::string& calls : {pc.dir.path(), pc.file("fifo")}) {
        for (const char* mode : {"--plot", "--text", "--print"}) {
            SCOPED_TRACE(calls + " " + mode);
            RunResult r = run("int86", {"79", mode, calls}, pc.env());
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.starts_with("int86: " + calls + ": ist ")) << r.err;
        }
    }
}

}  // namespace
}  // namespace merida::test
