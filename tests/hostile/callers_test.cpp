// Callers that hold a driver, and entlade among strangers. The rules (see
// platform/dos/interrupts.h): a request is complete within 2 s of its first byte; while
// another caller waits, a connection idle between jobs is closed after 0.25 s with the
// yield notice (its side connects again on its next call, unnoticed), one idle inside a
// page or drawing after the hold limit (CALLER_HOLD, 3 s here; its job is lost); int86
// waits --wait seconds for a busy driver. entlade ends only driver programs behind real sockets in the vectors folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/dos/interrupts.h"
#include "tests/support/support.h"

namespace dos = merida::dos;
namespace fs = std::filesystem;
using merida::test::Pc;
using merida::test::run;
using merida::test::RunResult;
using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

class Callers : public ::testing::Test {
protected:
    Pc pc;
    std::string folder;
    void SetUp() override {
        pc.exportToThisProcess();
        std::vector<std::string> env = pc.env();
        env.push_back("MERIDA_CALLER_HOLD=3");
        ASSERT_EQ(run("pcl300", {"LPT1", "79"}, env).exitCode, 0);
        std::string error;
        folder = dos::pcFolder(error);
        ASSERT_FALSE(folder.empty()) << error;
    }
    // int86 as a second caller; its result and how long it took.
    RunResult second(std::vector<std::string> args, double& took) {
        args.insert(args.begin(), {"60", merida::test::binDir() + "/int86", "79"});
        auto t0 = Clock::now();
        RunResult r = run("/usr/bin/timeout", args, pc.env());
        took = since(t0);
        return r;
    }
    // A connection of our own to the driver, its greeting read.
    void connectRaw(int& fd) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = dos::vectorPath(folder, 0x79);
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        char hello[4];
        ASSERT_EQ(read(fd, hello, 4), 4);
    }
    static bool call(dos::InterruptLine& line, std::uint16_t ax, dos::RegisterFrame& r) {
        std::string error;
        r = {};
        r.ax = ax;
        return line.call(r, nullptr, 0, error);
    }
};

// An idle holder between pages gives way at once, and its next calls (sent ahead, too)
// go through a new connection as if nothing happened.
TEST_F(Callers, AnIdleHolderBetweenPagesYieldsAndComesBackUnnoticed) {
    dos::InterruptLine holder;
    std::string error;
    ASSERT_TRUE(holder.open(folder, 0x79, error)) << error;
    dos::RegisterFrame r;
    ASSERT_TRUE(call(holder, 5, r));
    double took = 0;
    RunResult other = second({"--wait", "5", "AX=5"}, took);
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_LT(took, 2.0);
    // three calls sent ahead on the closed connection, then their replies
    for (std::uint16_t ax : {4, 5, 0}) {
        dos::RegisterFrame s;
        s.ax = ax;
        ASSERT_TRUE(holder.send(s, nullptr, 0, error)) << error;
    }
    const std::uint16_t cx[] = {1000, 3392, 0};  // millimetres of the dot density, page rows, port LPT1
    for (std::uint16_t want : cx) {
        ASSERT_TRUE(holder.receive(r, error)) << error;
        EXPECT_EQ(r.cx, want);
    }
}

// A caller stopped in the middle of a page keeps the driver while nobody else waits;
// a second caller that waits less than the hold limit is told the driver is busy, one
// that waits longer is served once the stopped caller was idle for the 3 s of the hold
// limit (not the 10 s of the default), and the stopped caller's page is lost: its next
// call fails.
TEST_F(Callers, ACallerStoppedMidPageIsDroppedAfterTheHoldLimit) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        dos::InterruptLine line;
        std::string error;
        dos::RegisterFrame r;
        if (!line.open(folder, 0x79, error) || !call(line, 4, r) || !call(line, 1, r)) _exit(2);
        if (write(ready[1], "m", 1) != 1) _exit(2);
        // A group of its own, whose parent (this test) is in another group of the
        // session: should the test's group be orphaned meanwhile (its starter ended,
        // as in a detached run), the kernel would hang up on its stopped members.
        setpgid(0, 0);
        raise(SIGSTOP);
        _exit(call(line, 3, r) ? 0 : 1);  // after SIGCONT: the page's end
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    close(ready[1]);
    double took = 0;
    RunResult busy = second({"--wait", "1", "AX=5"}, took);
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_NE(busy.err.find("ist belegt"), std::string::npos) << busy.err;
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 2.5);
    RunResult served = second({"AX=5"}, took);  // the hold counts from the stopped caller's last call
    EXPECT_EQ(served.exitCode, 0) << served.err;
    EXPECT_GE(took, 0.5);
    EXPECT_LT(took, 6.0);
    kill(child, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

// A request dripped one byte every 0.3 s is dropped 2 s after its first byte.
TEST_F(Callers, ADrippedRequestIsDroppedWithinTwoSeconds) {
    int fd = -1;
    ASSERT_NO_FATAL_FAILURE(connectRaw(fd));
    auto t0 = Clock::now();
    bool dropped = false;
    for (int k = 0; k < 22 && !dropped; ++k) {
        char b = k == 0 ? 5 : 0;
        if (send(fd, &b, 1, MSG_NOSIGNAL) != 1) dropped = true;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 300) == 1) {
            char x;
            dropped = read(fd, &x, 1) <= 0;
        }
    }
    double took = since(t0);
    close(fd);
    EXPECT_TRUE(dropped);
    EXPECT_GE(took, 1.8);
    EXPECT_LT(took, 3.0);
    RunResult after = second({"AX=5"}, took);
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

// A request that announces one byte more than a call can carry is refused even when
// all its bytes come and the caller stays: no reply, the connection closed; the next
// caller is served.
TEST_F(Callers, ARequestLongerThanACallCanCarryIsRefused) {
    int fd = -1;
    ASSERT_NO_FATAL_FAILURE(connectRaw(fd));
    const std::uint32_t n = dos::kMaxCallBytes + 1;
    std::string request(22 + n, '\0');
    request[0] = 5;  // the page geometry: a call that is answered
    for (int k = 0; k < 4; ++k) request[18 + k] = static_cast<char>(n >> (8 * k));
    // The driver may hang up before all of it is written.
    for (std::size_t sent = 0; sent < request.size();) {
        ssize_t k = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (k <= 0) break;
        sent += static_cast<std::size_t>(k);
    }
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << "neither a reply nor the end within 5 s";
    char reply[18];
    ssize_t got = read(fd, reply, sizeof reply);
    close(fd);
    EXPECT_LE(got, 0) << "the oversize request was answered";
    double took = 0;
    RunResult after = second({"AX=5"}, took);
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

// A process of ours listening on a socket of its own (a stranger: not a driver).
pid_t stranger(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) _exit(2);
        if (write(ready[1], "s", 1) != 1) _exit(2);
        for (;;) {
            int c = accept(fd, nullptr, nullptr);
            if (c >= 0) close(c);
        }
    }
    char c;
    if (read(ready[0], &c, 1) != 1) pid = -1;
    close(ready[0]);
    close(ready[1]);
    return pid;
}

TEST(Entlade, EndsOnlyDriversBehindRealSocketsAndRemovesTheLocks) {
    Pc pc;
    std::vector<std::string> env = pc.env();
    ASSERT_EQ(run("pcl300", {"LPT1", "79"}, env).exitCode, 0);
    ASSERT_EQ(run("hpglfile", {"DATEI", "78"}, env).exitCode, 0);
    std::string vectors = pc.pcFolder() + "/vectors";
    pid_t elsewhere = stranger(pc.file("fremd.sock"));
    pid_t inside = stranger(vectors + "/7B");
    ASSERT_GT(elsewhere, 0);
    ASSERT_GT(inside, 0);
    fs::create_symlink(pc.file("fremd.sock"), vectors + "/7A");
    RunResult r = run("entlade", {}, env);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out + r.err, "Vektor 78h: HPGLFILE entladen.\nVektor 79h: PCL300 entladen.\n") << "and no stranger";
    // (alive: not yet a zombie)
    EXPECT_EQ(waitpid(elsewhere, nullptr, WNOHANG), 0) << "a process behind a symlink was ended";
    EXPECT_EQ(waitpid(inside, nullptr, WNOHANG), 0) << "a process that is no driver was ended";
    EXPECT_EQ(run("int86", {"79", "AX=5"}, env).exitCode, 1);  // the drivers are gone
    EXPECT_EQ(run("int86", {"78", "f"}, env).exitCode, 1);
    for (const auto& e : fs::directory_iterator(vectors))
        EXPECT_NE(e.path().extension(), ".lock") << e.path();
    kill(elsewhere, SIGKILL);
    kill(inside, SIGKILL);
    waitpid(elsewhere, nullptr, 0);
    waitpid(inside, nullptr, 0);
    fs::remove(vectors + "/7A");
    fs::remove(vectors + "/7B");
}

// A lock file that is a symlink is never followed: the driver does not start and the
// file it points to stays as it was.
TEST(Entlade, ALockFileThatIsASymlinkIsNotFollowed) {
    Pc pc;
    std::vector<std::string> env = pc.env();
    std::string error;
    fs::create_directories(pc.pcFolder() + "/vectors");
    fs::permissions(pc.pcFolder() + "/vectors", fs::perms::owner_all, fs::perm_options::replace);
    merida::test::writeFile(pc.file("opfer"), "bleibt");
    fs::create_symlink(pc.file("opfer"), pc.pcFolder() + "/vectors/79.lock");
    RunResult r = run("pcl300", {"LPT1", "79"}, env);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("79.lock"), std::string::npos) << r.out;
    EXPECT_EQ(run("int86", {"79", "AX=5"}, env).exitCode, 1);
    EXPECT_EQ(merida::test::readFile(pc.file("opfer")), "bleibt");
    EXPECT_TRUE(fs::is_symlink(pc.pcFolder() + "/vectors/79.lock"));
}

}  // namespace
