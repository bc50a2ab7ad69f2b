// Fuzzes merida's batch interpreter: the input is a batch file, run line by line as
// merida runs it (its end-of-file mark and line ends, "@", labels, ECHO, REM, SET,
// %0-%9, %NAME% and %%, the statements it does not carry out, program lines and the
// driver line with its vector looked at first), with "A" and "B" as %1 and %2, on a
// PC of its own: drive C: (and Z:) is a scratch folder holding placeholders of the
// drivers, one program and a batch file, vectors 78h and 79h are held by this process.
// No program is started: the program line's start is taken by fakeSpawn below, which
// checks what would have been started. After every line the environment fits its room
// (32 KiB beyond what merida was started with); the environment is as it was at the
// start before every input.
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/programs.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/resident.h"
#include "platform/dos/settings.h"
#include "platform/dos/hostfile.h"
#include "platform/text/cp437.h"
#include "platform/text/lines.h"
#include "tools/input.h"
#include "fuzz/scratch.h"

namespace {

using merida::fuzz::check;

// What a program line would start: an executable regular file, its name first.
int fakeSpawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
              char* const argv[], char* const[]) {
    struct stat st {};
    check(stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0);
    check(argv[0] != nullptr && std::strcmp(argv[0], path) == 0);
    *pid = getpid();  // not a child: waitpid returns at once
    return 0;
}

}  // namespace

// merida itself, its start taken by fakeSpawn and its main renamed, so its own lines
// and statements run here.
#define posix_spawn fakeSpawn
#define main meridaMain
#include "tools/merida/merida.cpp"
#undef main
#undef posix_spawn

namespace {

std::vector<std::string> gStartEnvironment;
std::vector<int> gVectors;

void put(const std::string& path, const std::string& text, mode_t mode) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size());
    std::fclose(f);
    chmod(path.c_str(), mode);
}

void restoreEnvironment() {
    clearenv();
    for (const std::string& e : gStartEnvironment) {
        std::size_t is = e.find('=');
        setenv(e.substr(0, is).c_str(), e.substr(is + 1).c_str(), 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = merida::fuzz::scratchFolder("merida_fuzz");
    std::string c = dir + "/c", pc = dir + "/pc";
    check(mkdir(c.c_str(), 0700) == 0 && mkdir((c + "/MERIDA").c_str(), 0700) == 0 && mkdir(pc.c_str(), 0700) == 0);
    for (const merida::driver::DriverTable& t : merida::driver::kPrograms)
        put(c + "/MERIDA/" + std::string(t.dosName), "MERIDA 4.0 Beispieldistribution - Platzhalter\r\n", 0644);
    put(c + "/MERIDA/MR40.EXE", "#!/bin/false\n", 0755);
    put(c + "/MERIDA/MERIDA.BAT", "@ECHO OFF\r\n", 0644);
    setenv("MERIDA_CONF", "/dev/null", 1);
    setenv("MERIDA_PC", pc.c_str(), 1);
    setenv("MERIDA_DRIVE_C", c.c_str(), 1);
    setenv("MERIDA_DRIVE_Z", c.c_str(), 1);  // not the host's root
    merida::dos::loadSettings();
    std::string error;
    check(merida::dos::pcFolder(error) == pc);  // made with its vectors folder
    gVectors = {merida::fuzz::holdVector(pc, 0x78), merida::fuzz::holdVector(pc, 0x79)};
    merida::dos::describeVector(pc, 0x79, {"PCL300", "LPT1", c + "/LPT1.PRN"});
    for (char** e = environ; *e; ++e) gStartEnvironment.emplace_back(*e);
    check(std::freopen("/dev/null", "w", stdout) != nullptr);  // what ECHO says
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    restoreEnvironment();
    gBatchName = "C:\\MERIDA\\TEST.BAT";
    gEnvironmentLimit = environmentSize() + 32768;
    const std::vector<std::string> args{"C:\\MERIDA\\TEST.BAT", "A", "B"};
    Run run;
    std::vector<std::string> lines = batchLines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        runLine(run, static_cast<int>(k + 1), lines[k], args);
        check(environmentSize() <= gEnvironmentLimit);
    }
    check(run.highestCode >= 0 && run.highestCode <= 255);
    for (int fd : gVectors) merida::fuzz::dropCallers(fd);
    return 0;
}
