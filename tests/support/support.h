// Helpers for tests that drive the real programs: a private emulated PC per test
// (MERIDA_PC, drive C: and the printer ports in a fresh temporary folder), running a
// program and capturing its output and exit code, and reading and writing files whole.
#pragma once

#include <ctime>
#include <filesystem>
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

// Runs a program of binDir() (or a path with a slash) with the given arguments and
// extra environment ("NAME=value"), in the folder cwd (empty: the current one).
// Standard input is /dev/null. Waits for the foreground process and for its output to
// end. With outFd, standard output and error go to that descriptor instead (a terminal,
// say) and nothing is captured.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {}, const std::string& cwd = "", int outFd = -1);

// A private emulated PC: MERIDA_PC, drive C: and the three printer ports inside a
// TempDir, and no configuration file. env() is the environment to pass to run(); exportToThisProcess() sets it in
// this process, for in-process callers and for what they start. The destructor unloads
// every driver with entlade; a driver still resident after that (a program entlade does
// not know) fails the running test and is killed.
class Pc {
public:
    Pc();
    ~Pc();
    std::vector<std::string> env() const;
    std::string pcFolder() const { return dir / "pc"; }
    std::string lpt(int n) const { return dir / ("LPT" + std::to_string(n) + ".PRN"); }
    std::string file(const std::string& name) const { return dir / name; }
    // A file on drive C: (host name).
    std::string c(const std::string& name) const { return dir / ("c/" + name); }
    void exportToThisProcess() const;

    // For a PC exported to this process: runs a program in the PC's folder with this
    // process's environment (which a test may have changed since, e.g. a port), so
    // nothing lands beside the tests.
    RunResult run(const std::string& program, const std::vector<std::string>& args, int outFd = -1) const;
    // The plotter calls of `lines` (one per line) through int86 --plot, as run() runs
    // it; what int86 printed.
    std::string plot(const std::string& vector, const std::string& lines) const;

    // An installation in C:\MERIDA\ (drawings in C:\MERIDA\ZEICH\) as the first
    // installation leaves it, from the built programs: the printer and the plotter
    // driver ("PCL300 LPT1 79", "HPGLFILE DATEI 78"), MR40.EXE and ENTLADE.EXE, a
    // MERIDA.BAT that loads the two drivers, runs MR40.EXE and unloads them, and an
    // MR40.PAR with the vectors 121 and 120.
    void install(const std::string& printer, const std::string& plotter) const;
    // merida on C:\MERIDA\MERIDA.BAT in the PC's folder, with env() and `more`.
    RunResult merida(const std::vector<std::string>& more = {}) const;

    TempDir dir;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
bool exists(const std::string& path);

// Seconds since the epoch of a local date and time (month 1-12), as a DOS clock shows it.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace merida::test
