// Helpers for the plotter tests that start real programs: a private emulated PC in a
// temporary folder (vectors, drive C:, printer ports), running a program to its end
// with its output captured, and unloading what was started.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace merida::plotter::test {

inline std::string binary(const std::string& name) { return std::string(MERIDA_BIN_DIR) + "/" + name; }

inline std::string readHostFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeHostFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A private PC: MERIDA_PC, MERIDA_DRIVE_C and MERIDA_LPT1-3 point into a fresh folder.
struct PrivatePc {
    std::filesystem::path root;
    PrivatePc() {
        char tmpl[] = "/tmp/merida-plotter-XXXXXX";
        root = mkdtemp(tmpl);
        std::filesystem::create_directories(root / "pc");
        std::filesystem::permissions(root / "pc", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(root / "c");
        setenv("MERIDA_PC", (root / "pc").c_str(), 1);
        setenv("MERIDA_DRIVE_C", (root / "c").c_str(), 1);
        for (int n = 1; n <= 3; ++n) {
            std::string var = "MERIDA_LPT" + std::to_string(n);
            setenv(var.c_str(), (root / ("lpt" + std::to_string(n) + ".prn")).c_str(), 1);
        }
    }
    ~PrivatePc() {
        std::string out;
        run({binary("entlade")}, out);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    PrivatePc(const PrivatePc&) = delete;
    PrivatePc& operator=(const PrivatePc&) = delete;

    std::filesystem::path c(const std::string& name) const { return root / "c" / name; }
    std::filesystem::path lpt(int n) const { return root / ("lpt" + std::to_string(n) + ".prn"); }

    // Runs argv to its end; standard output (and error) into out, or onto outFd when
    // that is given. Returns the exit code.
    // The program starts in the PC's folder, so nothing lands beside the tests.
    int run(const std::vector<std::string>& argv, std::string& out, int outFd = -1) const {
        int pipeFd[2] = {-1, -1};
        if (outFd < 0 && pipe2(pipeFd, O_CLOEXEC) != 0) return -1;
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(root.c_str()) != 0) _exit(126);
            int fd = outFd >= 0 ? outFd : pipeFd[1];
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        if (outFd < 0) {
            ::close(pipeFd[1]);
            char buf[4096];
            ssize_t n;
            while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
            ::close(pipeFd[0]);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs the plotter calls of `lines` (one per line) through int86 --plot.
    std::string plot(const std::string& vector, const std::string& lines) const {
        writeHostFile(root / "calls.txt", lines);
        std::string out;
        run({binary("int86"), vector, "--plot", (root / "calls.txt").string()}, out);
        return out;
    }
};

}  // namespace merida::plotter::test
