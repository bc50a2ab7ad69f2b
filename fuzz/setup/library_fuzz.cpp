// Fuzzes the forms library loader and then runs what it loaded on the headless screen.
// An input is the library text, a 0 byte, and the keys to type (see keys.h). Every
// buffer a form names is bound with the size its fields need (or one byte off when the
// key part starts with '!', which the loader must refuse), so that the seeds from
// data/setup.vvd run their forms with buffers, pick lists and the callbacks below.
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/setup/keys.h"
#include "platform/forms/forms.h"
#include "platform/forms/library.h"
#include "platform/forms/memfile.h"

namespace {

namespace forms = merida::forms;

forms::MemoryFile choices(200, 80);

int ende(forms::Form*) { return -2; }
int bleiben(forms::Form*) { return 0; }
int zurueck(forms::Form*) { return -1; }
int beginn(forms::Form* f) {
    forms::setFieldText(f, 0, "12,5");
    forms::setFieldText(f, 99, "x");
    forms::redisplay(f);
    return 1;
}
int feldEnde(forms::Form* f) {
    forms::storeFields(f, 0, 0);
    return 1;
}
int formEnde(forms::Form* f) {
    (void)forms::fieldText(f, 0);
    forms::storeFields(f);
    return 1;
}
// Sorted by name, byte order; the names setup.vvd uses for its menu actions and the
// begin, finish and efl names of the fuzzer's own seeds.
const forms::FunctionEntry kFunctions[] = {
    {"act_ende", ende}, {"act_stay", bleiben}, {"act_zurueck", zurueck},
    {"bfm", beginn},    {"efl", feldEnde},     {"efm", formEnde},
    {nullptr, nullptr},
};

void collectForms(forms::Menu* m, std::set<forms::Menu*>& seen, std::vector<forms::Form*>& out) {
    if (!m || !seen.insert(m).second) return;
    for (auto& it : m->items) {
        if (it.form) out.push_back(it.form);
        collectForms(it.menu, seen, out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    choices.readFile(MERIDA_SOURCE_DIR "/data/setup.cl");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    std::size_t textSize = split ? static_cast<std::size_t>(split - data) : size;
    const std::uint8_t* keys = split ? split + 1 : data + size;
    std::size_t keyCount = static_cast<std::size_t>(data + size - keys);
    bool offByOne = keyCount > 0 && keys[0] == '!';

    merida::fuzz::typeKeys(keys, keyCount);
    forms::Library* lib = forms::openLibraryText(std::string_view(reinterpret_cast<const char*>(data), textSize));
    // First pass without buffers: which buffers do the forms name, and of what size?
    forms::Menu* probe = forms::loadMenu(lib, "mainmenu", kFunctions, nullptr).menu;
    std::map<std::string, std::size_t> sizes;
    if (probe) {
        std::set<forms::Menu*> seen;
        std::vector<forms::Form*> all;
        collectForms(probe, seen, all);
        for (forms::Form* f : all) {
            if (f->bufferName.empty()) continue;
            std::size_t n = 0;
            for (const forms::Field& fd : f->fields)
                n += fd.kind == forms::FieldKind::YesNo ? 1 : static_cast<std::size_t>(fd.length) + 1;
            sizes.emplace(f->bufferName, n + (offByOne ? 1 : 0));
        }
        forms::freeMenuTree(probe);
    }
    std::vector<std::vector<std::uint8_t>> buffers;
    std::vector<forms::DataEntry> table;
    for (auto& [name, n] : sizes) {
        buffers.emplace_back(n, 0);
        table.push_back({name.c_str(), buffers.back().data(), n, nullptr, &choices});
    }
    table.push_back({nullptr, nullptr, 0, nullptr, nullptr});
    forms::Menu* root = forms::loadMenu(lib, "mainmenu", kFunctions, table.data()).menu;
    if (offByOne && !sizes.empty() && root) __builtin_trap();  // a wrong buffer size must not load
    if (root) {
        forms::runMenu(root);
        forms::freeMenuTree(root);
    }
    forms::closeLibrary(lib);
    forms::freeAllWindows();
    return 0;
}
