// MR40.PAR written by a real process whose writes fail: through the DOS layer's seam
// (MERIDA_DOS_FAULTS) at line 40, and through libfiu's fiu-run on the host calls.
#include "tests/setup/fixture.h"

namespace merida::setup::test {
namespace {

using ProbeTest = StoreTest;

// Differs from the new contents in length and text, and its bytes above 7Fh would reveal a
// conversion.
const std::string kAlt = "die alte\r\nParameterdatei\r\n\x81\xe1\r\n";

std::string probe() { return std::string(MERIDA_BIN_DIR) + "/parameter_probe"; }

// The expected file is built from the initial values, not from this process's working record: the
// probe is a separate process and starts with its own.
std::string neueDatei() {
    std::string t;
    for (int n = 1; n <= kZeilen; ++n) t += std::string(zeile(kParameterSaetze[0], n)) + "\r\n";
    return t;
}

TEST_F(ProbeTest, SeamFailingLine40LeavesTheOldFileByteForByte) {
    for (const char* fehler : {"EIO", "ENOSPC", "EROFS"}) {
        SCOPED_TRACE(fehler);
        write("c/MR40.PAR", kAlt);
        // The fault has to travel in the environment, since one injected here would not reach the
        // child process. Exit code 3 then tells a reported write failure from a missing argument,
        // which gives 2.
        auto r = merida::test::run(probe(), {"C:\\MR40.PAR"},
                                   {"MERIDA_DOS_FAULTS=write:40:" + std::string(fehler) + ":MR40"});
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_EQ(read("c/MR40.PAR"), kAlt);
        EXPECT_FALSE(exists("c/MR40.$$$"));
    }
    // Line 80 does not exist: nothing fails. A misspelled error arms nothing and says why.
    const struct {
        const char *fehler, *meldung;
    } faelle[] = {
        {"write:80:EIO:MR40", ""},
        {"write:40:EOI:MR40", "MERIDA_DOS_FAULTS wird nicht beachtet: write:40:EOI:MR40: unbekannter Fehler EOI "
                              "(ein Name wie EIO oder eine Zahl ab 1)\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fehler);
        write("c/MR40.PAR", kAlt);
        auto r = merida::test::run(probe(), {"C:\\MR40.PAR"}, {"MERIDA_DOS_FAULTS=" + std::string(f.fehler)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(read("c/MR40.PAR"), neueDatei());
        // The error output is compared as a whole, so a valid setting that happens not to strike
        // must stay silent.
        EXPECT_EQ(r.err, f.meldung);
    }
}

TEST_F(ProbeTest, AFileSizeLimitInLine40LeavesTheOldFile) {
    // The kernel itself refuses the write: a file-size limit (RLIMIT_FSIZE) that ends one
    // byte into line 40, with SIGXFSZ ignored as a shell's trap leaves it for the program.
    if (!std::filesystem::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit (util-linux) is not installed";
    const std::string neu = neueDatei();
    std::size_t zeile40 = 0;
    for (int n = 1; n < 40; ++n) zeile40 = neu.find("\r\n", zeile40) + 2;
    struct Fall {
        std::size_t grenze;
        int exitCode;
        std::string danach;
    } faelle[] = {{zeile40 + 1, 3, kAlt}, {neu.size(), 0, neu}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.grenze);
        write("c/MR40.PAR", kAlt);
        // An ignored signal stays ignored across exec; with its default action SIGXFSZ would kill
        // the probe before it could remove its temporary file and return 3. The shell receives the
        // probe's path as $0, and the single quotes keep the backslash in the DOS path.
        std::string befehl =
            "trap '' XFSZ; exec /usr/bin/prlimit --fsize=" + std::to_string(f.grenze) + " \"$0\" 'C:\\MR40.PAR'";
        auto r = merida::test::run("/bin/sh", {"-c", befehl, probe()});
        EXPECT_EQ(r.exitCode, f.exitCode) << r.err;
        EXPECT_EQ(read("c/MR40.PAR"), f.danach);
        EXPECT_FALSE(exists("c/MR40.$$$"));
    }
}

TEST_F(ProbeTest, FiuRunFailingHostCallsLeavesTheOldFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "fiu-run preloads a library, which the address sanitizer does not allow";
#endif
    if (!std::filesystem::exists("/usr/bin/fiu-run")) GTEST_SKIP() << "fiu-run (fiu-utils) is not installed";
    // These points fail on every call, not just on a chosen one as with the seam, so the cleanup
    // has to manage while the fault persists. A failing fsync counts as a failed write too,
    // although all the lines were written by then.
    struct Fall {
        const char* punkt;
        int errnoWert;
    } faelle[] = {
        {"posix/io/rw/pwrite", EIO},
        {"posix/io/rw/pwrite", ENOSPC},
        {"posix/io/dir/rename", EIO},
        {"posix/io/oc/open", EACCES},
        {"posix/io/sync/fsync", EIO},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.punkt);
        write("c/MR40.PAR", kAlt);
        // For the posix points failinfo is the errno that the failing call reports; -x below loads
        // the wrappers that these points belong to.
        std::string befehl = std::string("enable name=") + f.punkt + ",failinfo=" + std::to_string(f.errnoWert);
        auto r = merida::test::run("/usr/bin/fiu-run", {"-x", "-f", "", "-c", befehl, probe(), "C:\\MR40.PAR"});
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_EQ(read("c/MR40.PAR"), kAlt);
        EXPECT_FALSE(exists("c/MR40.$$$"));
    }
}

}  // namespace
}  // namespace merida::setup::test
