// Fuzzes the choice-list reader and its lookups. An input is the file's bytes, a 0
// byte, a key to look up, a 0 byte, and the keys typed into the argument pick list. Each
// section is selected and walked, the key is looked up in it, driver and argument
// names are cut from what was found, and the pick list of the found entry's argument
// section runs on the headless screen.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/setup/keys.h"
#include "setup/store/auswahl.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The next 0-ended part of the input.
std::string_view part(const std::uint8_t*& p, const std::uint8_t* end) {
    const auto* z = static_cast<const std::uint8_t*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    const std::uint8_t* stop = z ? z : end;
    std::string_view s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p));
    p = z ? z + 1 : end;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace merida::setup;
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + size;
    std::string_view file = part(p, end);
    std::string_view key = part(p, end);
    merida::fuzz::typeKeys(p, static_cast<std::size_t>(end - p));

    auswahlDatei.load(file);
    const auto& lines = auswahlDatei.lines();
    check(lines.size() <= 200);
    for (const std::string& l : lines) check(l.size() <= 80);
    std::string found;
    for (const std::string& l : lines) {
        if (l.empty() || l[0] != '*') continue;
        std::string name = l.size() >= 2 && l[l.size() - 2] == ',' ? l.substr(0, l.size() - 2) : l;
        abschnittWaehlen(auswahlDatei, name);
        check(auswahlDatei.hasSelection());
        for (int i = 0; i < auswahlDatei.count(); ++i) check(auswahlDatei.entry(i).size() <= 80);
        check(auswahlDatei.entry(auswahlDatei.count()).empty() && auswahlDatei.entry(-1).empty());
        check(auswahlDatei.section(name).size() == static_cast<std::size_t>(auswahlDatei.count()));
        std::string e;
        auswahlSuchen(e, key, auswahlDatei);
        if (!e.empty()) {
            check(e.substr(0, key.size()) == key);
            found = e;
        }
        check(nameAusEintrag(e).size() <= 12);
    }
    std::string ziel = "unverändert";
    if (!found.empty()) argumenteWaehlen(abschnittAusEintrag(found), ziel);
    merida::forms::freeAllWindows();
    return 0;
}
