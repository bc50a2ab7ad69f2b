// The settings of the emulated PC: the configuration file's reader, the look-up with
// the environment over the file, and the listing of every setting with its origin.
#include "platform/dos/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/hostfile.h"
#include "platform/dos/serial_ports.h"
#include "platform/text/lines.h"

namespace merida::dos {
namespace {

constexpr std::string_view kPrefix = "MERIDA_";
// The longest value the programs hold (a port keeps its sink in 4096 bytes).
constexpr std::size_t kMaxValue = 4000;
// A configuration file is a few lines; anything this large is not one.
constexpr std::size_t kMaxFileSize = 1 << 20;
constexpr int kMaxSeconds = 3599;
// How many of the file's messages a program writes before it says how many more there are.
constexpr std::size_t kShownMessages = 5;

// The names DRIVE_A ... DRIVE_Z, which the table's rows point into.
constexpr auto kDriveNames = [] {
    std::array<std::array<char, 8>, 26> names{};
    for (std::size_t k = 0; k < names.size(); ++k) {
        for (std::size_t i = 0; i < 6; ++i) names[k][i] = "DRIVE_"[i];
        names[k][6] = static_cast<char>('A' + k);
    }
    return names;
}();

// The worked-out defaults, made anew at each use (a program may change its
// environment) in room of their own; one too long for a host path is cut to a length
// no host call takes.
char gDefaultPc[PATH_MAX + 32];
char gDefaultDriveC[PATH_MAX + 32];

const char* defaultPcFolder() {
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x)
        std::snprintf(gDefaultPc, sizeof gDefaultPc, "%s/merida-pc", x);
    else
        std::snprintf(gDefaultPc, sizeof gDefaultPc, "/tmp/merida-pc-%u", static_cast<unsigned>(::getuid()));
    return gDefaultPc;
}

const char* defaultDriveC() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        std::snprintf(gDefaultDriveC, sizeof gDefaultDriveC, "%s/merida/drive_c", data);
    else
        std::snprintf(gDefaultDriveC, sizeof gDefaultDriveC, "%.*s/.local/share/merida/drive_c",
                      static_cast<int>(homeFolder().size()), homeFolder().data());
    return gDefaultDriveC;
}

constexpr std::string_view kDefault = "Vorgabe";

// The table of every setting, in the order of the listing.
struct SettingsTable {
    std::array<PcSetting, 64> rows{};
    std::size_t size = 0;
};

constexpr SettingsTable kSettings = [] {
    SettingsTable t;
    auto add = [&](std::string_view name, SettingKind kind, const char* fixed, const char* (*workedOut)(),
                   std::string_view origin) { t.rows[t.size++] = {name, kind, fixed, workedOut, origin}; };
    add("PC", SettingKind::Path, nullptr, defaultPcFolder, kDefault);
    for (const auto& drive : kDriveNames) {
        std::string_view name(drive.data(), 7);
        if (name == "DRIVE_C") add(name, SettingKind::Path, nullptr, defaultDriveC, kDefault);
        else if (name == "DRIVE_Z") add(name, SettingKind::Path, "/", nullptr, kDefault);
        else add(name, SettingKind::Path, nullptr, nullptr, "Vorgabe (kein Laufwerk)");
    }
    constexpr std::string_view kStartFolder = "Vorgabe (im Ordner, in dem der Treiber startet)";
    add("LPT1", SettingKind::Sink, "LPT1.PRN", nullptr, kStartFolder);
    add("LPT2", SettingKind::Sink, "LPT2.PRN", nullptr, kStartFolder);
    add("LPT3", SettingKind::Sink, "LPT3.PRN", nullptr, kStartFolder);
    add("LPT_IDLE", SettingKind::Seconds, "10", nullptr, kDefault);
    add("CALLER_HOLD", SettingKind::Seconds, "10", nullptr, kDefault);
    for (const SerialPort& p : kSerialPorts) add(p.name, SettingKind::Path, p.defaultTty, nullptr, kDefault);
    for (const SerialPort& p : kSerialPorts) add(p.monitor, SettingKind::Path, nullptr, nullptr, "Vorgabe (keiner)");
    return t;
}();

// The setting's default, else null.
const char* defaultOf(const PcSetting& s) { return s.workedOut ? s.workedOut() : s.fixedDefault; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool validSeconds(std::string_view v) {
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9' || (n = n * 10 + (c - '0')) > kMaxSeconds) return false;
    }
    return n > 0;
}

// A name from the file as a message shows it: control characters as '?' (a file of
// junk must not drive the terminal), and at most 40 bytes of it.
std::string printable(std::string_view name) {
    std::string s(name.substr(0, 40));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return name.size() > 40 ? s + "..." : s;
}

// What is wrong with the line "name=value" (empty when nothing is); value becomes what
// the programs use.
std::string checkLine(std::string_view name, std::string& value, std::string_view folder, std::string_view home) {
    const PcSetting* row = pcSetting(name);
    if (!row) {
        if (name.starts_with(kPrefix) && pcSetting(name.substr(kPrefix.size())))
            return "unbekannte Einstellung " + std::string(name) + " (in der Datei ohne " + std::string(kPrefix) +
                   ": " + std::string(name.substr(kPrefix.size())) + ")";
        return "unbekannte Einstellung " + printable(name);
    }
    if (value.empty()) return std::string(name) + " ohne Wert";
    if (row->kind == SettingKind::Seconds)
        return validSeconds(value) ? "" : std::string(name) + " braucht Sekunden von 1 bis " + std::to_string(kMaxSeconds);
    if (row->kind != SettingKind::Sink || value[0] != '|') {
        if (value.starts_with("~/")) value = std::string(home) + value.substr(1);
        else if (value[0] != '/') value = std::string(folder) + "/" + value;
    }
    // the bound is the programs': a path counts with the folder or home it was put in
    if (value.size() > kMaxValue) return std::string(name) + ": der Wert ist länger als " + std::to_string(kMaxValue) +
                                         " Zeichen";
    return {};
}

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

// The file this process reads and whether it must be there: MERIDA_CONF names one,
// else the user's configuration folder holds it (or not).
std::string configurationPath(bool& required) {
    const char* named = std::getenv("MERIDA_CONF");
    required = named && *named;
    if (required) return absolute(named);
    return defaultSettingsPath();
}

}  // namespace

std::span<const PcSetting> pcSettings() { return {kSettings.rows.data(), kSettings.size}; }

const PcSetting* pcSetting(std::string_view name) {
    for (const PcSetting& s : pcSettings())
        if (s.name == name) return &s;
    return nullptr;
}

std::string defaultSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && *config ? config : std::string(homeFolder()) + "/.config";
    return base + "/merida/pc.conf";
}

std::string_view homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

SettingsFile parseSettings(std::string_view text, const std::string& path, std::string_view home) {
    SettingsFile file{path, {}, {}, true};
    std::string_view folder = std::string_view(path).substr(0, path.rfind('/'));
    if (path.find('/') == std::string::npos) folder = ".";
    std::vector<std::string> lines = text::splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int number = static_cast<int>(i + 1);
        auto say = [&](const std::string& what) {
            file.messages.push_back(path + ", Zeile " + std::to_string(number) + ": " + what);
        };
        std::string_view line = trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        std::size_t is = line.find('=');
        if (is == std::string_view::npos || is == 0 || line.find('\0') != std::string_view::npos) {
            say("diese Zeile ist keine Einstellung NAME=WERT");
            continue;
        }
        std::string name(trim(line.substr(0, is)));
        std::string value(trim(line.substr(is + 1)));
        if (std::string why = checkLine(name, value, folder, home); !why.empty()) {
            say(why);
            continue;
        }
        FileSetting taken{name, value, number};
        auto same = std::find_if(file.settings.begin(), file.settings.end(),
                                 [&](const FileSetting& s) { return s.name == name; });
        if (same == file.settings.end()) {
            file.settings.push_back(taken);
        } else {
            say(name + " steht schon in Zeile " + std::to_string(same->line) + "; es gilt diese Zeile");
            *same = taken;
        }
    }
    return file;
}

SettingsFile readSettingsFile(const std::string& path, uid_t owner, bool required) {
    SettingsFile none{path, {}, {}, false};
    if (path == "/dev/null") return none;
    std::string text;
    HostFileStatus seen;
    HostRead read = readRegularFile(path, kMaxFileSize, text, &seen);
    std::string why;
    if (read == HostRead::Missing && !seen.opened && seen.error == ENOENT && !required) return none;
    if (read == HostRead::Missing && !seen.opened && seen.error)
        why = std::string("kann nicht geöffnet werden (") + std::strerror(seen.error) + ")";
    else if (!seen.regular) why = "ist keine gewöhnliche Datei";  // a FIFO or a device is never opened
    else if (seen.owner != owner) why = "gehört einem anderen Benutzer";
    else if (seen.mode & (S_IWGRP | S_IWOTH)) why = "ist für Gruppe oder andere beschreibbar";
    else if (read == HostRead::TooLarge) why = "ist größer als " + std::to_string(kMaxFileSize) + " Bytes";
    else if (read == HostRead::Missing) why = std::string("kann nicht gelesen werden (") + std::strerror(seen.error) + ")";
    if (!why.empty()) {
        none.messages.push_back(path + ": " + why + "; die Datei wird nicht gelesen.");
        return none;
    }
    return parseSettings(text, path, homeFolder());
}

const char* settingIn(const SettingsFile& file, std::string_view name) {
    char variable[32];
    if (kPrefix.size() + name.size() < sizeof variable) {
        std::memcpy(variable, kPrefix.data(), kPrefix.size());
        std::memcpy(variable + kPrefix.size(), name.data(), name.size());
        variable[kPrefix.size() + name.size()] = '\0';
        if (const char* v = std::getenv(variable); v && *v) return v;
    }
    for (const FileSetting& s : file.settings)
        if (s.name == name) return s.value.c_str();
    return nullptr;
}

const SettingsFile& loadSettings() {
    static const SettingsFile file = [] {
        bool required = false;
        std::string path = configurationPath(required);
        SettingsFile f = readSettingsFile(path, ::geteuid(), required);
        // The programs this one starts read the same file and have heard its messages.
        const char* reported = std::getenv("MERIDA_CONF_REPORTED");
        if (!reported || path != reported) {
            std::fflush(stdout);
            // A file of junk has a message a line: the first few say what is wrong.
            std::size_t n = f.messages.size() > kShownMessages + 1 ? kShownMessages : f.messages.size();
            for (std::size_t k = 0; k < n; ++k) std::fprintf(stderr, "%s\n", f.messages[k].c_str());
            if (n < f.messages.size())
                std::fprintf(stderr, "%s: und %zu weitere Meldungen zu dieser Datei\n", path.c_str(),
                             f.messages.size() - n);
            f.shown = !f.messages.empty();
        }
        if (required || ::access(path.c_str(), F_OK) == 0) {
            ::setenv("MERIDA_CONF", path.c_str(), 1);
            ::setenv("MERIDA_CONF_REPORTED", path.c_str(), 1);
        }
        return f;
    }();
    return file;
}

std::string settingSource(std::string_view name) {
    std::string variable = std::string(kPrefix) + std::string(name);
    if (const char* v = std::getenv(variable.c_str()); v && *v) return variable + "=" + v + ": ";
    const SettingsFile& file = loadSettings();
    for (const FileSetting& s : file.settings)
        if (s.name == name)
            return file.path + ", Zeile " + std::to_string(s.line) + ": " + s.name + "=" + s.value + ": ";
    return std::string(name) + ", die Vorgabe (" + std::string(name) + " in pc.conf oder " + variable +
           " legt es fest): ";
}

const char* setting(std::string_view name) {
    if (const char* v = settingIn(loadSettings(), name)) return v;
    const PcSetting* s = pcSetting(name);
    return s ? defaultOf(*s) : nullptr;
}

bool settingGiven(std::string_view name) { return settingIn(loadSettings(), name) != nullptr; }

int settingSeconds(std::string_view name) {
    if (const char* v = setting(name); v && validSeconds(v)) return std::atoi(v);
    const PcSetting* s = pcSetting(name);
    return s && s->fixedDefault ? std::atoi(s->fixedDefault) : 0;
}

std::vector<SettingReport> reportSettings() {
    const SettingsFile& file = loadSettings();
    std::vector<SettingReport> report;
    for (const PcSetting& row : pcSettings()) {
        std::string name(row.name);
        const FileSetting* line = nullptr;
        for (const FileSetting& s : file.settings)
            if (s.name == name) line = &s;
        std::string where = line ? file.path + ":" + std::to_string(line->line) : "";
        const char* env = std::getenv((std::string(kPrefix) + name).c_str());
        if (env && *env) {
            report.push_back({name, env, "Umgebung (" + std::string(kPrefix) + name +
                                             (line ? "; ersetzt " + where + ")" : ")")});
        } else if (line) {
            report.push_back({name, line->value, where});
        } else {
            const char* value = defaultOf(row);
            report.push_back({name, value ? value : "", std::string(row.defaultOrigin)});
        }
    }
    return report;
}

}  // namespace merida::dos
