// Fuzzes the reader of the PC's configuration file (pc.conf). The input is the file's
// path, NUL, the home folder, NUL, then the file's text (without two NULs it is all
// text, in /home/u/.config/merida/pc.conf). Every line taken is a setting of the PC
// with a value the programs can hold (at most 4000 bytes as they use it: a port keeps
// its sink in 4096), each name once, every message names the file and a line of it,
// and the settings taken, written out as NAME=VALUE lines (CR LF) and read again, are
// the same: a value as the programs use it means the same when read once more.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/settings.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string path = "/home/u/.config/merida/pc.conf";
    std::string home = "/home/u";
    std::size_t a = input.find('\0'), b = a == std::string_view::npos ? a : input.find('\0', a + 1);
    // the file is named by its full path, as the programs name it; a home is absolute;
    // neither holds a line end (a value made of one would be two lines written out)
    if (b != std::string_view::npos && input[0] == '/' && input[a + 1] == '/' &&
        input.substr(0, b).find('\n') == std::string_view::npos) {
        path = std::string(input.substr(0, a));
        home = std::string(input.substr(a + 1, b - a - 1));
        input.remove_prefix(b + 1);
    }
    merida::dos::SettingsFile file = merida::dos::parseSettings(input, path, home);
    check(file.read && file.path == path);
    std::string again;
    for (std::size_t k = 0; k < file.settings.size(); ++k) {
        const merida::dos::FileSetting& s = file.settings[k];
        check(merida::dos::pcSetting(s.name) && !s.value.empty() && s.line > 0);
        check(s.value.size() <= 4000 && s.value.find('\0') == std::string::npos);
        for (std::size_t j = 0; j < k; ++j) check(file.settings[j].name != s.name);
        again += s.name + "=" + s.value + "\r\n";
    }
    for (const std::string& m : file.messages) check(m.starts_with(path + ", Zeile "));
    merida::dos::SettingsFile reread = merida::dos::parseSettings(again, path, home);
    check(reread.messages.empty() && reread.settings.size() == file.settings.size());
    for (std::size_t k = 0; k < file.settings.size(); ++k)
        check(reread.settings[k].name == file.settings[k].name && reread.settings[k].value == file.settings[k].value);
    return 0;
}
