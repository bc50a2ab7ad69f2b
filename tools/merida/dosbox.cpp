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
#include "tools/merida/commands.h"

extern char** environ;

namespace merida::tools {
namespace {

int fail(const std::string& utf8) {
    std::fprintf(stderr, "merida: %s\n", utf8.c_str());
    return 1;
}

// Why DOS cannot run the host file of a batch line: "linux" (a Linux program), or
// "placeholder" (of the sample distribution: DOS would run its text as code, and
// DOSBox hang); empty for anything else.
std::string notForDos(const std::string& host) {
    constexpr std::string_view placeholder = "MERIDA 4.0 Beispieldistribution";
    std::string head, why;
    if (!readInput(host, placeholder.size(), head, why, true)) return "";
    if (head.starts_with("\x7f" "ELF")) return "linux";
    if (head == placeholder) return "placeholder";
    return "";
}

// The word of a batch line that may name a program: after "@" and blanks, up to a
// blank; empty for labels and DOS's own commands.
std::string programWord(std::string_view l) {
    while (!l.empty() && (l[0] == '@' || l[0] == ' ' || l[0] == '\t')) l.remove_prefix(1);
    std::string word(l.substr(0, l.find_first_of(" \t>|<")));
    if (word.empty() || word[0] == ':') return "";
    std::string upper = word;
    for (char& c : upper) c = text::asciiUpper(c);
    if (std::size_t dot = upper.find_first_of(".=");
        dot != std::string::npos && upper.find_first_of("\\:") == std::string::npos)
        upper.resize(dot);  // ECHO. and SET=
    // beside COMMAND.COM's internal commands: the three merida carries out itself, and
    // DOSBox's own programs (on its drive Z:, on its PATH)
    static const char* const kOwn[] = {"REM", "SET", "ECHO", "CHOICE", "ATTRIB", "DELTREE", "MOUNT", "MEM", "CONFIG",
                                       "LOADFIX", "RESCAN", "INTRO", "IMGMOUNT", "BOOT", "KEYB", "MIXER"};
    if (isInternalCommand(upper)) return "";
    for (const char* own : kOwn)
        if (upper == own) return "";
    if (upper.size() == 2 && upper[1] == ':') return "";  // a change of drive
    return word;
}

// The host file of a program word as DOS finds it from the batch's folder (as written
// when it has an extension, else .COM, .EXE, .BAT); empty when there is none, with
// the DOS name in dosName either way.
std::string programFile(const std::string& word, const std::string& folder, std::string& dosName) {
    std::string name = word.find_first_of("\\:") == std::string::npos ? folder + word
                       : word[0] == '\\' ? folder.substr(0, 2) + word : word;
    std::size_t base = name.find_last_of("\\:") + 1;
    std::vector<std::string> tries;
    if (name.find('.', base) != std::string::npos) tries = {""};
    else tries = {".COM", ".EXE", ".BAT"};
    dosName = name;
    for (const std::string& ext : tries) {
        dos::ResolvedPath r;
        if (dos::resolvePath(name + ext, r) == 0 && r.exists && std::filesystem::is_regular_file(r.host.view())) {
            dosName = std::string(r.dos.view());
            return std::string(r.host.view());
        }
    }
    return "";
}

// What a batch file becomes for DOSBox: each program line followed by a ladder that
// marks its ERRORLEVEL on the drive of the marks (a folder E<n> for each n up to the
// level; a folder, as DOSBox makes the file of a redirection also on an IF line that is
// false; MD's complaint about a folder made before goes to NUL), and each line naming a
// placeholder left out. A line DOS cannot run (a program not found from the batch's
// folder, a placeholder) is said here, as plain merida says it, and counts as exit code
// 1; a name with a variable in it is left to DOS.
struct DosBatch {
    std::string text;
    std::vector<std::string> notRun;  // the lines DOS cannot run, said as plain merida says them (UTF-8)
    std::string refused;              // a line naming a Linux program: DOSBox is not started
};

DosBatch dosBatch(const std::string& bytes, const std::string& batchName, const std::string& folder, char marks) {
    DosBatch out;
    std::string b = bytes;
    if (std::size_t eof = b.find('\x1A'); eof != std::string::npos) b.resize(eof);
    std::vector<std::string> lines = text::splitLines(b);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string where = batchName + ", Zeile " + std::to_string(k + 1) + ": ";
        std::string word = programWord(lines[k]);
        if (word.empty()) {
            out.text += lines[k] + "\r\n";
            continue;
        }
        std::string dosName;
        std::string host = word.find('%') != std::string::npos ? "" : programFile(word, folder, dosName);
        std::string why = host.empty() ? "" : notForDos(host);
        if (why == "linux") {
            out.refused = where + text::toUtf8(word) +
                          " ist ein Linux-Programm; in DOSBox laufen nur DOS-Programme (die DOS-Treiber sind "
                          "FORWARD.COM unter dem Namen des Treibers). DOSBox wurde nicht gestartet.";
            return out;
        }
        if ((host.empty() && word.find('%') == std::string::npos) || why == "placeholder") {
            out.notRun.push_back(where + text::toUtf8(host.empty() ? "Befehl oder Dateiname nicht gefunden: " + word
                                                                    : dosName + " ist kein Programm dieses Rechners."));
            if (!host.empty()) continue;  // left out: DOS would run its text as code
        }
        out.text += lines[k] + "\r\n";
        for (int n = 1; n <= 255; ++n) {
            std::string level = std::to_string(n);
            out.text += "@IF ERRORLEVEL " + level + " MD " + marks + ":\\E" + level + " > NUL\r\n";
        }
    }
    return out;
}

// The highest ERRORLEVEL the ladders marked in the folder of the marks.
int highestMark(const std::string& folder) {
    int highest = 0;
    for (int n = 1; n <= 255; ++n)
        if (std::filesystem::is_directory(folder + "/E" + std::to_string(n))) highest = n;
    return highest;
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
    // The drive of the generated batch and its marks: the last letter the PC leaves free.
    char marks = 'Y';
    for (std::string_view folder; marks > 'D' && dos::driveFolder(marks, folder, false) == 0 &&
                                  std::filesystem::is_directory(folder);)
        --marks;
    std::string dir(where.dos.view());
    std::size_t slash = dir.rfind('\\');
    DosBatch run = dosBatch(bytes, args[0], dir.substr(0, slash + 1), marks);
    if (!run.refused.empty()) return fail(run.refused);
    for (const std::string& line : run.notRun) std::fprintf(stderr, "merida: %s\n", line.c_str());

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
    if (!mountLine(marks, scratch, conf)) {
        endBridge();
        std::filesystem::remove_all(scratch);
        return fail("der Ordner " + scratch + " lässt sich in DOSBox nicht einbinden (ein \" im Namen)");
    }
    conf += dir.substr(0, 2) + "\n";
    conf += "cd " + (slash <= 2 ? std::string("\\") : dir.substr(2, slash - 2)) + "\n";
    conf += std::string("call ") + marks + ":\\MERIDA.BAT";
    for (int k = 1; k < count; ++k) {
        conf += ' ';
        conf += text::fromUtf8(args[k]);
    }
    conf += "\nexit\n";
    std::string confFile = scratch + "/dosbox.conf";
    for (const auto& [file, bytes2] : {std::pair{confFile, conf}, std::pair{scratch + "/MERIDA.BAT", run.text}}) {
        FILE* f = std::fopen(file.c_str(), "wb");
        bool written = f && std::fwrite(bytes2.data(), 1, bytes2.size(), f) == bytes2.size();
        if (f && std::fclose(f) != 0) written = false;
        if (!written) {
            endBridge();
            std::filesystem::remove_all(scratch);
            return fail(file + " lässt sich nicht schreiben");
        }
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
    int highest = highestMark(scratch);
    std::filesystem::remove_all(scratch);
    if (box < 0) return fail("DOSBox lässt sich nicht starten (scripts/deps installiert es)");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("DOSBox endete mit einem Fehler");
    // as plain merida: the highest exit code of the programs, at least 1 after a line that could not run
    return run.notRun.empty() || highest > 0 ? highest : 1;
}

}  // namespace merida::tools
