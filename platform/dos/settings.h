// The settings of the emulated PC (its drives, ports and shared folder), for every
// program of the system: the configuration file ${XDG_CONFIG_HOME:-~/.config}/merida/pc.conf
// (or the file MERIDA_CONF names), one NAME=VALUE a line, and over each of its lines
// the environment variable MERIDA_NAME. The file is read once, when the program starts;
// the environment is looked at on every use, so what a program sets for its children
// reaches them.
//
// The file: '#' starts a comment line, blank lines are left out, names are those of the
// environment variables without MERIDA_ (DRIVE_C, LPT1, ...). A value starting "~/" is
// in the home folder; a relative path counts from the file's folder (a print command,
// "|...", is taken as written). The file is read only when it is a regular file of our
// own user that group and others cannot write; anything else is never opened for
// reading in a way that could wait, and a message says why it is left out.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace merida::dos {

// What a setting's value is: a host path, a printer port's sink (a path or "|command"),
// or seconds.
enum class SettingKind { Path, Sink, Seconds };

// A setting of the PC: its name (in pc.conf; MERIDA_ and the name in the environment),
// what its value is, and its default: a fixed text, or one worked out from the
// environment (the PC's folder, drive C:), or none (both null); and what the listing
// says of the default ("Vorgabe", "Vorgabe (kein Laufwerk)", ...).
struct PcSetting {
    std::string_view name;
    SettingKind kind;
    const char* fixedDefault;
    const char* (*workedOut)();
    std::string_view defaultOrigin;
};

// Every setting of the PC, in the order of the listing: PC, the drives DRIVE_A ...
// DRIVE_Z, the printer ports LPT1 ... LPT3, LPT_IDLE, CALLER_HOLD, then the tty of each
// serial port of serial_ports.h and each one's monitor.
std::span<const PcSetting> pcSettings();

// The setting of that name (exactly, upper case), else null.
const PcSetting* pcSetting(std::string_view name);

// A line of the file that was taken: the name, its value as the programs use it, and
// the line number.
struct FileSetting {
    std::string name;
    std::string value;
    int line = 0;
};

// The user's home folder: HOME, else the password database's, else "/".
std::string_view homeFolder();

// What one configuration file gave: its path, the lines taken (the last line of a name
// counts), and one message per line it could not take, or for the whole file when it
// was not read.
struct SettingsFile {
    std::string path;
    std::vector<FileSetting> settings;
    std::vector<std::string> messages;
    bool read = false;   // the file was there and was read
    bool shown = false;  // this process wrote the messages (loadSettings)
};

// The configuration file a program reads when MERIDA_CONF names none:
// ${XDG_CONFIG_HOME:-~/.config}/merida/pc.conf.
std::string defaultSettingsPath();

// The lines of a configuration file's text; path names it in messages and is where
// relative paths count from; home stands for "~/".
SettingsFile parseSettings(std::string_view text, const std::string& path, std::string_view home);

// Reads the configuration file at path when it is a regular file of user owner that
// group and others cannot write; otherwise no settings and a message why. A missing
// file is a message only when required (named by MERIDA_CONF). /dev/null is an empty file.
SettingsFile readSettingsFile(const std::string& path, uid_t owner, bool required);

// The value of a setting with the file's settings under the environment: MERIDA_<name>
// when set and not empty, else the file's value, else null. No heap.
const char* settingIn(const SettingsFile& file, std::string_view name);

// Reads this process's configuration file (MERIDA_CONF, else the one in the user's
// configuration folder) once: the first call reads it and writes its messages to
// standard error (unless the program that started this one did so for the same file),
// later calls return it at once. Every program calls it first thing;
// setting() calls it for whoever did not. Afterwards MERIDA_CONF names the file read
// by its full path, so the programs this one starts read the same file.
const SettingsFile& loadSettings();

// The value of a setting of this process: as settingIn over loadSettings(), else the
// setting's default (the PC's folder $XDG_RUNTIME_DIR/merida-pc, else /tmp/merida-pc-<uid>;
// drive C: ${XDG_DATA_HOME:-~/.local/share}/merida/drive_c; Z: /; a printer port's
// LPTn.PRN, in the folder where the driver starts), else null. No heap.
const char* setting(std::string_view name);

// Whether the environment or the configuration file sets the setting (otherwise
// setting() gives its default).
bool settingGiven(std::string_view name);

// A setting in seconds: its value, or its fixed default when the value is not a number
// of seconds from 1 to 3599. No heap.
int settingSeconds(std::string_view name);

// Where a setting of this process comes from, to begin a message about its value:
// "MERIDA_PC=/x: " (the environment), "/home/u/.config/merida/pc.conf, Zeile 3: PC=/x: "
// (the file's line), or "PC, die Vorgabe (PC in pc.conf oder MERIDA_PC legt es fest): ".
std::string settingSource(std::string_view name);

// One line of the PC as the programs see it: a setting, its value, where the value
// comes from ("Vorgabe", "Umgebung (MERIDA_LPT1)", "/home/u/.config/merida/pc.conf:3").
struct SettingReport {
    std::string name;
    std::string value;
    std::string origin;
};

// Every setting of the PC, in the order of pcSettings(), with its value and origin.
std::vector<SettingReport> reportSettings();

}  // namespace merida::dos
