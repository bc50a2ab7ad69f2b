// setup on a pseudo-terminal whose far end goes away without a hangup signal (setup
// has no controlling terminal): the full screen must end the program as a hangup
// does, not wait for keys from a terminal that is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(Pty, SetupEndsWhenItsTerminalIsGone) {
    fs::path dir = fs::temp_directory_path() / ("merida-pty-" + std::to_string(::getpid()));
    fs::create_directories(dir / "pc");
    fs::permissions(dir / "pc", fs::perms::owner_all, fs::perm_options::replace);
    fs::copy_file(MERIDA_SOURCE_DIR "/data/setup.vvd", dir / "SETUP.VVD");
    fs::copy_file(MERIDA_SOURCE_DIR "/data/setup.cl", dir / "setup.cl");

    int master = -1, slave = -1;
    winsize groesse{};
    groesse.ws_row = 25;
    groesse.ws_col = 80;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &groesse), 0);
    pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        ::setsid();  // a session of its own without a controlling terminal: no SIGHUP
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::close(master);
        ::close(slave);
        if (::chdir(dir.c_str()) != 0) ::_exit(99);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("MERIDA_DRIVE_A", dir.c_str(), 1);
        ::setenv("MERIDA_PC", (dir / "pc").c_str(), 1);
        ::execl(MERIDA_BIN_DIR "/setup", "setup", static_cast<char*>(nullptr));
        ::_exit(98);
    }
    ::close(slave);

    // read the screen until the title line is there (up to 10 s)
    std::string gelesen;
    for (int i = 0; i < 100 && gelesen.find("Installationsprogramm") == std::string::npos; ++i) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) gelesen.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_NE(gelesen.find("Installationsprogramm"), std::string::npos);
    ::close(master);  // the terminal goes away

    int status = 0;
    pid_t fertig = 0;
    for (int i = 0; i < 200 && fertig == 0; ++i) {
        fertig = ::waitpid(kind, &status, WNOHANG);
        if (fertig == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fertig == 0) {  // still waiting for keys from nowhere
        ::kill(kind, SIGKILL);
        ::waitpid(kind, &status, 0);
        ADD_FAILURE() << "setup did not end when its terminal was gone";
    } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
    }
    fs::remove_all(dir);
}

}  // namespace
