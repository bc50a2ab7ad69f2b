// merida: runs a DOS batch file on the emulated PC, as COMMAND.COM would run what
// setup writes into MERIDA.BAT and what a user typically adds to it.
//
//   merida C:\MERIDA\MERIDA.BAT [ARG1 ... ARG9]   a DOS path (drive letter and colon)
//   merida build/run-setup/c/MERIDA/MERIDA.BAT    or a host path
//
// The file is code page 437 with CR LF or LF line ends (a last line without one and
// an end-of-file mark 1Ah are fine). Statements: "@" before a line, ECHO OFF / ECHO ON
// / ECHO text / ECHO., REM, labels (":NAME", skipped), SET NAME=VALUE (into the
// environment of the programs started later, so MRD_PARS reaches them), %0-%9, %NAME%
// and %%, and program lines: a DOS path, case-insensitive, with or without .EXE or
// .COM, resolved through the drive mapping and run with its arguments until it exits
// (a driver goes resident and ends its foreground process, so the next line runs).
// Before a driver line runs, its vector is looked at: when a driver already holds it,
// merida says which one and where it prints, and skips the line. A statement we do not
// carry out, a missing program, or a file that is no program of this host (the
// placeholders of the sample distribution) gives one German line naming the line, and
// the next line runs, as on DOS, so the last line still unloads the drivers. SET has the
// room of a DOS environment (32 KiB beyond the host's own variables); a value that does
// not fit is refused and its line skipped. Exit code: the highest of the programs that
// ran (not only the last one's, ENTLADE's), and at least 1 when a line could not run
// (each such line is one of the German lines); 0 when every line ran and every program
// ended with 0; 1 when the batch file cannot be read (a regular file of at most 1 MiB;
// the message names the host file and where its drive lives).
//
//   merida --pc                                   the emulated PC as the programs see it:
//                                                 every setting, its value and its origin
//   merida --help (-h)                            this usage
//   merida --dosbox C:\MERIDA\MERIDA.BAT [ARGS]    the batch file in DOSBox (tools/merida/dosbox.h)
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/programs.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/resident.h"
#include "platform/dos/settings.h"
#include "platform/dos/hostfile.h"
#include "platform/text/cp437.h"
#include "platform/text/lines.h"
#include "tools/input.h"
#include "tools/merida/commands.h"
#include "tools/merida/dosbox.h"

extern char** environ;

namespace {

namespace text = merida::text;

std::string gBatchName;  // the batch file as named on the command line, for messages

std::string toUpper(std::string s) {
    for (char& c : s) c = text::asciiUpper(c);
    return s;
}

struct Run {
    bool echo = true;
    int highestCode = 0;  // the highest exit code of the programs that ran, at least 1 after a line that could not
};

// Line n of the batch file could not run: a German line why (the text is UTF-8, or
// CP437 for notRun), and the exit code is at least 1.
void notRunUtf8(Run& run, int n, const std::string& utf8) {
    std::fflush(stdout);
    std::fprintf(stderr, "merida: %s, Zeile %d: %s\n", gBatchName.c_str(), n, utf8.c_str());
    if (run.highestCode < 1) run.highestCode = 1;
}
void notRun(Run& run, int n, const std::string& cp437) { notRunUtf8(run, n, text::toUtf8(cp437)); }

bool isDosPath(const std::string& s) {
    return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// Where a drive lives on this host, for a message: "Laufwerk C: ist /x/c (aus
// MERIDA_DRIVE_C)", "(aus /home/u/.config/merida/pc.conf:2)", or the default.
std::string driveText(char l) {
    std::string_view folder;
    std::string setting = std::string("DRIVE_") + text::asciiUpper(l);
    std::string variable = "MERIDA_" + setting;
    std::string name = std::string("Laufwerk ") + text::asciiUpper(l) + ":";
    if (merida::dos::driveFolder(l, folder) != 0)
        return name + " ist keinem Ordner zugeordnet (" + setting + " in pc.conf oder " + variable + ")";
    std::string origin = " (die Vorgabe; " + setting + " in pc.conf oder " + variable + " legt es fest)";
    for (const merida::dos::SettingReport& r : merida::dos::reportSettings()) {
        if (r.name != setting || r.origin == "Vorgabe") continue;
        origin = " (aus " + (r.origin.starts_with("Umgebung") ? variable : r.origin) + ")";
    }
    return name + " ist " + std::string(folder) + origin;
}

// The batch file, a regular file of at most 1 MiB (a DOS path through the drive
// mapping). False with the reason, naming the host file and where its drive lives.
bool readBatchFile(const std::string& name, std::string& bytes, std::string& why) {
    std::string host = name;
    std::string where;
    if (isDosPath(name)) {
        merida::dos::ResolvedPath r;
        int e = merida::dos::resolvePath(text::fromUtf8(name), r);
        where = "; " + driveText(name[0]);
        if (e != 0) {
            why = e == merida::dos::kInvalidDrive ? driveText(name[0])
                    : e == merida::dos::criticalErrorValue(merida::dos::kDriveNotReady)
                        ? driveText(name[0]) + ", dieser Ordner fehlt"
                        : "der Pfad ist ungültig";
            return false;
        }
        host = std::string(r.host.view());
    }
    if (merida::tools::readInput(host, merida::dos::kMaxFileBytes, bytes, why)) return true;
    why = host + " " + why + where;
    return false;
}

// The lines of the file: up to an end-of-file mark, LF or CR LF ends, a last line
// without an end included.
std::vector<std::string> batchLines(std::string bytes) {
    if (std::size_t eof = bytes.find('\x1A'); eof != std::string::npos) bytes.resize(eof);
    return merida::text::splitLines(bytes);
}

// %0-%9 (the arguments, empty when missing), %% and %NAME% (from the environment).
std::string expand(const std::string& z, const std::vector<std::string>& args) {
    std::string r;
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (z[i] != '%' || i + 1 >= z.size()) {
            if (z[i] != '%') r += z[i];  // a lone % at the end is dropped, as on DOS
            continue;
        }
        char c = z[i + 1];
        if (c == '%') {
            r += '%';
            ++i;
        } else if (c >= '0' && c <= '9') {
            std::size_t k = static_cast<std::size_t>(c - '0');
            if (k < args.size()) r += args[k];
            ++i;
        } else if (std::size_t end = z.find('%', i + 1); end != std::string::npos && end > i + 1) {
            std::string name = toUpper(z.substr(i + 1, end - i - 1));
            if (const char* v = std::getenv(text::toUtf8(name).c_str())) r += text::fromUtf8(v);
            i = end;
        } else {
            r += '%';
        }
    }
    return r;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && isBlank(s[a])) ++a;
    while (b > a && isBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        std::size_t a = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > a) w.push_back(s.substr(a, i - a));
    }
    return w;
}

// The internal commands of COMMAND.COM this runner does not carry out.
bool notCarriedOut(const std::string& word) { return merida::tools::isInternalCommand(word); }

// The host file of a program line's name: as written when it names .EXE or .COM,
// else NAME.COM, then NAME.EXE. Empty when there is none.
std::string findProgram(const std::string& name, std::string& dosName) {
    std::size_t lastSlash = name.find_last_of("\\:");
    std::string file = toUpper(name.substr(lastSlash == std::string::npos ? 0 : lastSlash + 1));
    std::vector<std::string> tries;
    if (file.find('.') != std::string::npos) tries.push_back(name);
    else tries = {name + ".COM", name + ".EXE"};
    for (const std::string& v : tries) {
        merida::dos::ResolvedPath r;
        if (merida::dos::resolvePath(v, r) == 0 && r.exists && !S_ISDIR(r.mode)) {
            dosName = std::string(r.dos.view());
            return std::string(r.host.view());
        }
    }
    return "";
}

// A driver program of the table, found by its file name (PCL300.EXE is pcl300).
const merida::driver::DriverTable* driverOf(const std::string& dosName) {
    std::size_t a = dosName.find_last_of("\\:") + 1, dot = dosName.find('.', a);
    std::string name = dosName.substr(a, dot == std::string::npos ? std::string::npos : dot - a);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const merida::driver::DriverTable& t : merida::driver::kPrograms)
        if (t.name == name) return &t;
    return nullptr;
}

// A driver line whose vector is already hooked: a second driver there would end
// silently (as on DOS) and the old one would take its pages. True after saying who
// holds the vector and where that one prints.
bool vectorTaken(Run& run, int n, const merida::driver::DriverTable& t, const std::vector<std::string>& arguments) {
    std::vector<const char*> params;
    for (std::size_t k = 1; k < arguments.size(); ++k) params.push_back(arguments[k].c_str());
    merida::driver::StartResult start = merida::driver::parseCommandLine(t, static_cast<int>(params.size()), params.data());
    std::string error, pc = merida::dos::pcFolder(error);
    merida::dos::Resident r;
    if (!start.ok || pc.empty() || !merida::dos::residentOn(pc, start.settings.vectorNumber, r)) return false;
    char vectorText[8];
    std::snprintf(vectorText, sizeof vectorText, "%02Xh", start.settings.vectorNumber);
    notRunUtf8(run, n, std::string("Vektor ") + vectorText + " ist schon belegt: " + merida::dos::residentText(r) +
                     " (entlade -l zeigt die geladenen Treiber)");
    return true;
}

// The room of the environment, as COMMAND.COM kept it: at most 32 KiB (its largest
// /E:32768) beyond what we were started with, counted as DOS counts, every NAME=VALUE
// with its closing NUL.
std::size_t gEnvironmentLimit = 0;

std::size_t environmentSize() {
    std::size_t n = 0;
    for (char** e = environ; *e; ++e) n += std::strlen(*e) + 1;
    return n;
}

void setVariable(Run& run, int n, const std::string& rest) {
    std::string r = trimmed(rest);
    if (r.empty()) {  // SET alone lists the environment
        for (char** e = environ; *e; ++e) std::printf("%s\n", *e);
        return;
    }
    std::size_t equals = r.find('=');
    if (equals == std::string::npos || equals == 0) {
        notRun(run, n, "Syntaxfehler in SET: " + r);
        return;
    }
    std::string name = text::toUtf8(toUpper(trimmed(r.substr(0, equals))));
    std::string value = text::toUtf8(r.substr(equals + 1));
    const char* old = std::getenv(name.c_str());
    std::size_t after = environmentSize() - (old ? name.size() + std::strlen(old) + 2 : 0) +
                         (value.empty() ? 0 : name.size() + value.size() + 2);
    if (!value.empty() && after > gEnvironmentLimit) {
        notRun(run, n, "Kein Platz mehr im Umgebungsbereich: " + text::fromUtf8(name) + " bleibt, wie es war.");
        return;
    }
    if (value.empty()) unsetenv(name.c_str());
    else setenv(name.c_str(), value.c_str(), 1);
}

void startProgram(Run& run, int n, const std::vector<std::string>& w) {
    std::string dosName;
    std::string host = findProgram(w[0], dosName);
    if (host.empty()) {
        notRun(run, n, "Befehl oder Dateiname nicht gefunden: " + w[0]);
        return;
    }
    std::string upper = toUpper(dosName);
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".BAT") == 0) {
        notRun(run, n, "Stapeldateien aus Stapeldateien werden hier nicht ausgef\x81hrt: " + dosName);
        return;
    }
    // A line naming one of our DOS programs (the forwarder under a driver's DOS name,
    // the DOS unloader, the DOS stand-in) runs the Linux program of that DOS name; its
    // first argument is the file the line named, as DOS tells a program where it was
    // started from (the stand-in reads MR40.PAR beside it).
    std::vector<std::string> arguments{host};
    if (std::string own = merida::tools::linuxProgramFor(host, dosName); !own.empty()) host = own;
    for (std::size_t k = 1; k < w.size(); ++k) arguments.push_back(text::toUtf8(w[k]));
    if (const merida::driver::DriverTable* t = driverOf(dosName); t && vectorTaken(run, n, *t, arguments)) return;
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = -1;
    int e = access(host.c_str(), X_OK) == 0 ? posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv.data(), environ)
                                            : ENOEXEC;
    if (e == ENOEXEC || e == EACCES) {
        notRun(run, n, dosName + " ist kein Programm dieses Rechners.");
        return;
    }
    if (e != 0) {
        notRun(run, n, dosName + " kann nicht gestartet werden.");
        return;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (code > run.highestCode) run.highestCode = code;
}

void runLine(Run& run, int n, std::string z, const std::vector<std::string>& args) {
    z = trimmed(z);
    bool quiet = !z.empty() && z[0] == '@';
    if (quiet) z = trimmed(z.substr(1));
    if (z.empty() || z[0] == ':') return;  // empty lines and labels
    z = expand(z, args);
    z.erase(0, z.find_first_not_of(" \t"));  // the blanks of what expanded to nothing
    if (z.empty()) return;                    // only variables that are not set, or a missing argument
    if (run.echo && !quiet) std::printf("\n%s>%s\n", text::toUtf8(merida::dos::currentDirectory()).c_str(),
                                         text::toUtf8(z).c_str());
    std::size_t end = 0;
    while (end < z.size() && !isBlank(z[end]) && z[end] != '.' && z[end] != '=') ++end;
    std::string word = toUpper(z.substr(0, end));
    std::string rest = z.substr(end);
    if (word == "REM") return;
    if (word == "ECHO") {
        std::string r = trimmed(rest);
        if (!rest.empty() && rest[0] == '.') std::printf("%s\n", text::toUtf8(rest.substr(1)).c_str());
        else if (r.empty()) std::printf("ECHO ist %s\n", run.echo ? "eingeschaltet" : "ausgeschaltet");
        else if (toUpper(r) == "OFF") run.echo = false;
        else if (toUpper(r) == "ON") run.echo = true;
        else std::printf("%s\n", text::toUtf8(rest.substr(1)).c_str());
        return;
    }
    if (word == "SET") {
        setVariable(run, n, rest);
        return;
    }
    if (notCarriedOut(word)) {
        notRun(run, n, "die Anweisung " + word + " wird hier nicht ausgef\x81hrt: " + z);
        return;
    }
    startProgram(run, n, words(z));
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A setting whose folder is not there, for the listing: "; der Ordner fehlt" for a
// drive that was set (the default C: is made at its first use), "; der Ordner /x fehlt"
// for a port's or a monitor's file.
std::string missingFolder(const merida::dos::SettingReport& s) {
    if (s.value.empty() || s.origin.starts_with("Vorgabe")) return "";
    if (s.name.starts_with("DRIVE_")) return isFolder(s.value) ? "" : "; der Ordner fehlt";
    bool file = s.name.starts_with("LPT") || s.name.ends_with("_MONITOR");
    if (!file || s.value[0] != '/') return "";  // a print command, or a relative path of the driver's folder
    std::size_t slash = s.value.rfind('/');
    std::string folder = slash == 0 ? std::string("/") : s.value.substr(0, slash);
    if (isFolder(folder)) return "";
    return std::string("; der Ordner ").append(folder).append(" fehlt");
}

// merida --pc: the configuration file, then one line per setting: name, value, origin.
int showPc() {
    const merida::dos::SettingsFile& file = merida::dos::loadSettings();
    bool present = access(file.path.c_str(), F_OK) == 0;
    std::printf("Konfigurationsdatei: %s%s\n", file.path.c_str(),
                file.read ? "" : present ? " (nicht gelesen)" : " (nicht vorhanden)");
    for (const merida::dos::SettingReport& s : merida::dos::reportSettings())
        std::printf("%-13s %-*s %s%s\n", s.name.c_str(), s.value.size() < 40 ? 40 : static_cast<int>(s.value.size()) + 1,
                    s.value.c_str(), s.origin.c_str(), missingFolder(s).c_str());
    return 0;
}

void usage(FILE* to) {
    std::fprintf(to, "Aufruf: merida STAPELDATEI [ARG1 ... ARG9]  (ein DOS-Pfad wie C:\\MERIDA\\MERIDA.BAT "
                     "oder ein Pfad dieses Rechners)\n"
                     "       merida --pc  (jede Einstellung des PCs mit Wert und Herkunft)\n"
                     "       merida --dosbox STAPELDATEI [ARG1 ... ARG9]  (die Stapeldatei in DOSBox)\n"
                     "       merida --help\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        usage(stdout);
        return 0;
    }
    merida::dos::loadSettings();
    if (argc == 2 && std::string(argv[1]) == "--pc") return showPc();
    if (argc >= 2 && std::string(argv[1]) == "--dosbox") return merida::tools::runInDosBox(argc - 2, argv + 2);
    if (argc < 2 || argc > 11) {
        usage(stderr);
        return 1;
    }
    gBatchName = argv[1];
    std::string bytes, why;
    if (!readBatchFile(gBatchName, bytes, why)) {
        std::fprintf(stderr, "merida: die Stapeldatei %s kann nicht gelesen werden: %s.\n", gBatchName.c_str(),
                     why.c_str());
        return 1;
    }
    gEnvironmentLimit = environmentSize() + 32768;
    std::vector<std::string> args;
    for (int k = 1; k < argc; ++k) args.push_back(text::fromUtf8(argv[k]));
    Run run;
    std::vector<std::string> z = batchLines(bytes);
    for (std::size_t k = 0; k < z.size(); ++k) runLine(run, static_cast<int>(k + 1), z[k], args);
    std::fflush(stdout);
    return run.highestCode;
}
