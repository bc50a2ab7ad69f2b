// Process and file helpers for the tests.
#include "tests/support/support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/dos/interrupts.h"

// Starts the real programs as child processes and builds a throwaway emulated PC around them for
// each test. The free run() forks, collects both output streams through pipes and returns once
// they have ended and the child is reaped. The PC's members start programs through it: some hand
// over env() explicitly, while run() and plot() rely on exportToThisProcess() having been called
// before. The destructor body needs the PC's folder, which is still there because members are
// destroyed after it.
extern char** environ;

namespace merida::test {

std::string binDir() { return MERIDA_BIN_DIR; }

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so the string must be writable and afterwards holds
    // the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "merida-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env, const std::string& cwd, int outFd) {
    // A relative path with a slash is resolved by execv after the chdir, so it counts from cwd.
    std::string path = program.find('/') == std::string::npos ? binDir() + "/" + program : program;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(outFd >= 0 ? outFd : out[1], 1);
        dup2(outFd >= 0 ? outFd : err[1], 2);
        // With outFd the child keeps no write end of either pipe, so the parent reads end of file
        // at once.
        for (int fd : {out[0], out[1], err[0], err[1], null}) close(fd);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        // putenv keeps the pointer it is given, hence the copy. Entries apply in order, so a later
        // one of the same name wins.
        for (const std::string& e : env) putenv(strdup(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end itself, the read loop would never see end of file.
    close(out[1]);
    close(err[1]);
    RunResult r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) continue;
        for (int k = 0; k < 2; ++k) {
            // A pipe whose writers are gone may report only POLLHUP; the read then returns 0 and
            // closes it. Serving both pipes in one loop keeps the child from blocking on a full
            // one.
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            } else {
                (k == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is reported as a shell does: SIGKILL (9) gives 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

Pc::Pc() {
    mkdir(pcFolder().c_str(), 0700);
    mkdir((dir / "c").c_str(), 0700);
}

Pc::~Pc() {
    test::run("entlade", {}, env());
    // A driver still serving a vector now is one entlade does not know: that fails the
    // test that left it, and it is ended here so that it does not outlive the test.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(pcFolder() + "/vectors", ec)) {
        std::string name = e.path().filename();
        // Only sockets named by two hex digits count: "78" is vector 120.
        if (name.size() != 2 || !std::isxdigit(static_cast<unsigned char>(name[0])) ||
            !std::isxdigit(static_cast<unsigned char>(name[1])) || !e.is_socket(ec) || e.is_symlink(ec))
            continue;
        int pid = dos::vectorOwner(pcFolder(), static_cast<std::uint8_t>(std::stoi(name, nullptr, 16)));
        // The test process may own a vector itself and must not kill itself; kill with 0 or a
        // negative pid would signal a whole group.
        if (pid <= 0 || pid == getpid()) continue;
        std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
        ADD_FAILURE() << "a driver is still resident after entlade: " << exe << " (pid " << pid << ") on vector "
                      << name << "H";
        kill(pid, SIGKILL);
    }
}

std::vector<std::string> Pc::env() const {
    // never the configuration file of the user who runs the tests
    return {"MERIDA_CONF=/dev/null", "MERIDA_PC=" + pcFolder(), "MERIDA_DRIVE_C=" + (dir / "c"),
            "MERIDA_LPT1=" + lpt(1), "MERIDA_LPT2=" + lpt(2), "MERIDA_LPT3=" + lpt(3)};
}

void Pc::exportToThisProcess() const {
    // setenv keeps copies of its own: a test may set a variable again (a port, say)
    for (const std::string& e : env()) {
        std::size_t is = e.find('=');
        setenv(e.substr(0, is).c_str(), e.substr(is + 1).c_str(), 1);
    }
}

RunResult Pc::run(const std::string& program, const std::vector<std::string>& args, int outFd) const {
    // No extra environment is passed: the child inherits this process's variables.
    return test::run(program, args, {}, dir.path(), outFd);
}

std::string Pc::plot(const std::string& vector, const std::string& lines) const {
    writeFile(file("calls.txt"), lines);
    return run("int86", {vector, "--plot", file("calls.txt")}).out;
}

void Pc::install(const std::string& printer, const std::string& plotter) const {
    const std::string m = c("MERIDA");
    std::filesystem::create_directories(m + "/ZEICH");
    std::string bat = "@ECHO OFF\r\n";
    for (const std::string& line : {printer, plotter}) {
        // "PCL300 LPT1 79" gives the program PCL300 and the batch line C:\MERIDA\PCL300.EXE LPT1
        // 79. Without a space the whole line is the name.
        std::string program = line.substr(0, line.find(' '));
        bat += "C:\\MERIDA\\" + program + ".EXE" + line.substr(program.size()) + "\r\n";
    }
    bat += "C:\\MERIDA\\MR40.EXE\r\nC:\\MERIDA\\ENTLADE.EXE\r\n";
    writeFile(m + "/MERIDA.BAT", bat);
    std::string par;
    // A value's meaning lies in its line number, so unused lines are written empty. 121 and 120
    // are the decimal forms of vectors 79 and 78 hex.
    for (int n = 1; n <= 79; ++n)
        par += (n <= 2 ? "C:\\MERIDA\\" : n == 4 ? "C:\\MERIDA\\ZEICH\\" : n == 26 ? "121" : n == 27 ? "120" : "") +
               std::string("\r\n");
    writeFile(m + "/MR40.PAR", par);
    for (std::string line : {printer, plotter, std::string("MR40"), std::string("ENTLADE")}) {
        std::string program = line.substr(0, line.find(' '));
        std::string built = program;
        // Built programs have lower-case names: pcl300 is installed as PCL300.EXE.
        for (char& ch : built) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::filesystem::copy_file(binDir() + "/" + built, m + "/" + program + ".EXE",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

RunResult Pc::merida(const std::vector<std::string>& more) const {
    std::vector<std::string> e = env();
    e.insert(e.end(), more.begin(), more.end());
    return test::run("merida", {"C:\\MERIDA\\MERIDA.BAT"}, e, dir.path());
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link exists too.
    return lstat(path.c_str(), &st) == 0;
}

std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime decide whether summer time applies on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace merida::test
