// Helpers for tests that drive the real programs: a private emulated PC per test
// (MERIDA_PC, ports and drives in a fresh temporary folder), running a program and
// capturing its output and exit code, and reading files whole.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace merida::test {

// The folder of the built programs.
std::string binDir();

// A fresh temporary folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a program of binDir() (or an absolute path) with the given arguments and extra
// environment ("NAME=value"), in the folder cwd (empty: the current one). Standard
// input is /dev/null. Waits for the foreground process and for its output to end.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {}, const std::string& cwd = "");

// A private emulated PC: MERIDA_PC and the three printer ports inside a TempDir.
// env() is the environment to pass to run(); the destructor unloads every driver.
class Pc {
public:
    Pc();
    ~Pc();
    std::vector<std::string> env() const;
    std::string pcFolder() const { return dir / "pc"; }
    std::string lpt(int n) const { return dir / ("LPT" + std::to_string(n) + ".PRN"); }
    std::string file(const std::string& name) const { return dir / name; }
    // Sets MERIDA_PC and the ports in this process too, for in-process callers.
    void exportToThisProcess() const;
    TempDir dir;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);

// Seconds since the epoch of a local date and time (month 1-12), as a DOS clock shows it.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace merida::test
