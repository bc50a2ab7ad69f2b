// The bounded reader of host files that the PC's configuration file, the forms
// runtime and the tools read through: a regular file whole, what it saw of anything
// else, and a FIFO never opened (a writer waiting for a reader stays waiting).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/dos/hostfile.h"
#include "tests/support/support.h"

using namespace merida::dos;

namespace {

TEST(HostFile, RegularFilesWholeOrTheirBound) {
    merida::test::TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        std::size_t limit;
        HostRead result;
        std::size_t kept;
    } faelle[] = {
        {"empty", "", 8, HostRead::Ok, 0},
        {"under the bound", "DRIVE_C=/c\n", 64, HostRead::Ok, 11},
        {"exactly the bound", std::string(64, 'x'), 64, HostRead::Ok, 64},
        {"one byte over it", std::string(65, 'x'), 64, HostRead::TooLarge, 64},
        {"far over it, read past its first size guess", std::string(3 * kMaxFileBytes, 'x'), kMaxFileBytes,
         HostRead::TooLarge, kMaxFileBytes},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string path = dir / "file";
        merida::test::writeFile(path, f.bytes);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        std::string out = "left over";
        HostFileStatus seen;
        EXPECT_EQ(readRegularFile(path, f.limit, out, &seen), f.result);
        EXPECT_EQ(out, f.bytes.substr(0, f.kept));
        EXPECT_TRUE(seen.opened && seen.regular);
        EXPECT_EQ(seen.error, 0);
        EXPECT_EQ(seen.owner, geteuid());
        EXPECT_EQ(seen.mode & 0777, 0640u);
    }
}

TEST(HostFile, WhatIsNoRegularFileIsMissingAndSaysWhy) {
    merida::test::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    std::string out;
    HostFileStatus seen;
    EXPECT_EQ(readRegularFile(dir / "none", 64, out, &seen), HostRead::Missing);
    EXPECT_EQ(seen.error, ENOENT);
    EXPECT_FALSE(seen.opened);
    for (const std::string& other : {dir / "folder", std::string("/dev/zero")}) {
        EXPECT_EQ(readRegularFile(other, 64, out, &seen), HostRead::Missing) << other;
        EXPECT_EQ(seen.error, 0) << other;
        EXPECT_FALSE(seen.opened || seen.regular) << other;
        EXPECT_EQ(out, "") << other;
    }
}

// Opening a FIFO for reading would release a writer that waits for one: it stays waiting.
TEST(HostFile, AFifoIsNeverOpened) {
    merida::test::TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto writer = std::async(std::launch::async, [&] { return ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer waits in its open
    std::string out;
    HostFileStatus seen;
    EXPECT_EQ(readRegularFile(fifo, 64, out, &seen), HostRead::Missing);
    EXPECT_FALSE(seen.opened);
    EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "the FIFO was opened";
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // lets the writer go
    int w = writer.get();
    ::close(w);
    ::close(reader);
}

}  // namespace
