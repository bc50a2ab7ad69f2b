// merida --dosbox: the batch file runs in DOSBox instead of on this host. DOSBox's
// drives are the PC's drives (so a file a driver opens by a DOS name lies where the DOS
// program sees it), its COM1 is a TCP connection to our bridge, and the bridge starts
// or finds the Linux driver of each forwarder the batch loads.
#include "tools/merida/dosbox.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/interrupts.h"
#include "platform/text/cp437.h"
#include "platform/text/lines.h"
#include "tools/bridge/line.h"
#include "tools/input.h"
#include "tools/linux_programs.h"

extern char** environ;

namespace merida::tools {
namespace {

int fail(const std::string& utf8) {
    std::fprintf(stderr, "merida: %s\n", utf8.c_str());
    return 1;
}

// The host file of a batch line's program: as named, else with .COM or .EXE (the
// order DOS tries). Empty when none exists.
std::string programFile(const std::string& dosName) {
    for (const char* ext : {"", ".COM", ".EXE"}) {
        std::string host;
        if (dos::hostPath(dosName + ext, host) == 0 && std::filesystem::is_regular_file(host)) return host;
    }
    return "";
}

// Why DOS cannot run the host file of a batch line: a Linux program, or a placeholder
// of the sample distribution (DOS would run its text as code, and DOSBox hang); empty
// for anything else.
std::string notForDos(const std::string& host) {
    constexpr std::string_view placeholder = "MERIDA 4.0 Beispieldistribution";
    std::string head, why;
    if (!readInput(host, placeholder.size(), head, why, true)) return "";
    if (head.starts_with("\x7f" "ELF"))
        return "ist ein Linux-Programm; in DOSBox laufen nur DOS-Programme (die DOS-Treiber sind FORWARD.COM unter "
               "dem Namen des Treibers)";
    if (head == placeholder)
        return "ist ein Platzhalter der Beispieldistribution, kein Programm (DOS führte seinen Text als Code aus)";
    return "";
}

// The first line of the batch that names a program DOS cannot run, with its number and
// why; 0 when there is none.
int notForDosLine(const std::string& batch, std::string& program, std::string& why) {
    std::vector<std::string> lines = text::splitLines(batch);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string_view l = lines[k];
        while (!l.empty() && (l[0] == '@' || l[0] == ' ' || l[0] == '\t')) l.remove_prefix(1);
        std::string word(l.substr(0, l.find_first_of(" \t")));
        if (word.empty() || word[0] == ':' || word.find('%') != std::string::npos) continue;
        std::string upper = word;
        for (char& c : upper) c = text::asciiUpper(c);
        if (upper == "REM" || upper == "SET" || upper.starts_with("ECHO") || upper == "CLS" || upper == "PAUSE" ||
            upper == "GOTO" || upper == "IF" || upper == "CALL")
            continue;
        std::string host = programFile(text::fromUtf8(word));
        if (host.empty()) continue;
        why = notForDos(host);
        if (!why.empty()) {
            program = text::toUtf8(word);
            return static_cast<int>(k + 1);
        }
    }
    return 0;
}

pid_t spawn(const std::vector<std::string>& args, char** env) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), env) == 0 ? pid : -1;
}

// A line of DOSBox's mount command for a folder (quoted; a quote in it cannot be
// written, and such a drive is left out).
bool mountLine(char letter, std::string_view folder, std::string& out) {
    if (folder.find('"') != std::string_view::npos) return false;
    out += std::string("mount ") + letter + " \"" + std::string(folder) + "/\"\n";
    return true;
}

}  // namespace

std::string linuxProgramFor(const std::string& hostFile, std::string_view dosName) {
    std::string head, why;
    std::size_t end = bridge::kMarkAt + bridge::kDosProgramMark.size();
    if (!readInput(hostFile, end, head, why, true) || head.size() < end ||
        std::string_view(head).substr(bridge::kMarkAt) != bridge::kDosProgramMark)
        return "";
    return linuxProgramOf(dosName);
}

int runInDosBox(int count, char** args) {
    if (count < 1 || count > 10)
        return fail("Aufruf: merida --dosbox STAPELDATEI [ARG1 ... ARG9]  (ein DOS-Pfad wie C:\\MERIDA\\MERIDA.BAT)");
    std::string batch = text::fromUtf8(args[0]);
    dos::ResolvedPath where;
    if (batch.size() < 2 || batch[1] != ':' || dos::resolvePath(batch, where) != 0 || !where.exists)
        return fail("die Stapeldatei " + std::string(args[0]) + " gibt es auf den Laufwerken des PCs nicht (in DOSBox "
                    "läuft sie unter ihrem DOS-Pfad, etwa C:\\MERIDA\\MERIDA.BAT)");
    std::string bytes, why;
    if (!readInput(where.host.c_str(), 1 << 20, bytes, why))
        return fail("die Stapeldatei " + std::string(args[0]) + " kann nicht gelesen werden: " + why);
    std::string program, notRun;
    if (int line = notForDosLine(bytes, program, notRun))
        return fail(std::string(args[0]) + ", Zeile " + std::to_string(line) + ": " + program + " " + notRun +
                    ". DOSBox wurde nicht gestartet.");

    std::string error;
    std::string pc = dos::pcFolder(error);
    if (pc.empty()) return fail("MERIDA_PC: " + error);
    std::string scratch = pc + "/dosbox-XXXXXX";
    if (!mkdtemp(scratch.data())) return fail("kein Platz für DOSBox' Einstellungen in " + pc);
    std::string portFile = scratch + "/bridge.port";

    pid_t bridge = spawn({linuxProgramsFolder() + "/bridge", "--port-file", portFile}, environ);
    if (bridge < 0) return fail("die Brücke (" + linuxProgramsFolder() + "/bridge) lässt sich nicht starten");
    auto endBridge = [&] {
        kill(bridge, SIGTERM);
        waitpid(bridge, nullptr, 0);
    };
    std::string port;
    for (int k = 0; k < 500 && port.empty(); ++k) {
        std::string why2;
        if (!readInput(portFile, 16, port, why2)) port.clear();
        if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(bridge, nullptr, WNOHANG) == bridge) return fail("die Brücke endete gleich nach dem Start");
    }
    while (!port.empty() && (port.back() == '\n')) port.pop_back();
    if (port.empty()) {
        endBridge();
        return fail("die Brücke nennt keinen Port");
    }

    // The configuration: fast CPU, COM1 on the bridge, the PC's drives, the batch.
    std::string conf = "[cpu]\ncycles=max\n[serial]\nserial1=nullmodem server:127.0.0.1 port:" + port +
                       " transparent:1\n[autoexec]\n";
    for (char letter = 'A'; letter <= 'Y'; ++letter) {
        std::string_view folder;
        if (dos::driveFolder(letter, folder, letter == 'C') == 0 && std::filesystem::is_directory(folder))
            mountLine(letter, folder, conf);
    }
    std::string dir(where.dos.view());
    conf += dir.substr(0, 2) + "\n";
    std::size_t slash = dir.rfind('\\');
    conf += "cd " + (slash <= 2 ? std::string("\\") : dir.substr(2, slash - 2)) + "\n";
    conf += "call " + dir;
    for (int k = 1; k < count; ++k) {
        conf += ' ';
        conf += text::fromUtf8(args[k]);
    }
    conf += "\nexit\n";
    std::string confFile = scratch + "/dosbox.conf";
    if (FILE* f = std::fopen(confFile.c_str(), "wb")) {
        std::fwrite(conf.data(), 1, conf.size(), f);
        std::fclose(f);
    }

    // Headless without a display: DOSBox then draws into nothing.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    const char* dosbox = std::getenv("MERIDA_DOSBOX");
    pid_t box = spawn({dosbox && *dosbox ? dosbox : "dosbox", "-conf", confFile, "-noconsole"}, environ);
    int status = 0;
    if (box > 0) waitpid(box, &status, 0);
    endBridge();
    std::filesystem::remove_all(scratch);
    if (box < 0) return fail("DOSBox lässt sich nicht starten (scripts/deps installiert es)");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("DOSBox endete mit einem Fehler");
    return 0;
}

}  // namespace merida::tools
