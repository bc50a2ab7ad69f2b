// The fault seam: a short list of armed faults, counted per operation and path part.
#include "platform/dos/faults.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace merida::dos {
namespace {

struct Fault {
    FaultOp op;
    int remaining;  // calls to let pass before the fault fires
    int hostErrno;
    std::string pathPart;  // upper case
    bool sticky;
};

std::vector<Fault> gFaults;
bool gEnvironmentRead = false;

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool containsUpper(std::string_view text, std::string_view partUpper) {
    if (partUpper.empty()) return true;
    if (partUpper.size() > text.size()) return false;
    for (std::size_t i = 0; i + partUpper.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < partUpper.size() && upper(text[i + k]) == partUpper[k]) ++k;
        if (k == partUpper.size()) return true;
    }
    return false;
}

struct Named { std::string_view name; int value; };
constexpr Named kOps[] = {
    {"open", static_cast<int>(FaultOp::Open)},       {"create", static_cast<int>(FaultOp::Create)},
    {"read", static_cast<int>(FaultOp::Read)},       {"write", static_cast<int>(FaultOp::Write)},
    {"close", static_cast<int>(FaultOp::Close)},     {"seek", static_cast<int>(FaultOp::Seek)},
    {"rename", static_cast<int>(FaultOp::Rename)},   {"delete", static_cast<int>(FaultOp::Delete)},
    {"mkdir", static_cast<int>(FaultOp::MakeDir)},   {"rmdir", static_cast<int>(FaultOp::RemoveDir)},
    {"chdir", static_cast<int>(FaultOp::ChangeDir)}, {"attrib", static_cast<int>(FaultOp::Attributes)},
    {"datetime", static_cast<int>(FaultOp::DateTime)}, {"commit", static_cast<int>(FaultOp::Commit)},
};
constexpr Named kErrors[] = {
    {"EIO", EIO},       {"EROFS", EROFS},   {"ENOSPC", ENOSPC}, {"EACCES", EACCES},
    {"ENOENT", ENOENT}, {"EMFILE", EMFILE}, {"ENXIO", ENXIO},   {"ENOMEDIUM", ENOMEDIUM},
    {"EPERM", EPERM},   {"EDQUOT", EDQUOT}, {"ESTALE", ESTALE}, {"EBUSY", EBUSY},
    {"CORRUPT", kFaultCorrupt}, {"STOP", kFaultStop},
};

int lookup(const Named* table, std::size_t n, std::string_view name) {
    for (std::size_t k = 0; k < n; ++k)
        if (table[k].name == name) return table[k].value;
    return -1;
}

bool parseNumber(std::string_view s, int& value) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// One item op:n:error[:text].
bool parseItem(std::string_view item, std::vector<Fault>& out) {
    std::string_view part[4];
    int count = 0;
    while (count < 3) {
        auto colon = item.find(':');
        if (colon == std::string_view::npos) break;
        part[count++] = item.substr(0, colon);
        item.remove_prefix(colon + 1);
    }
    part[count++] = item;
    if (count < 3) return false;
    int op = lookup(kOps, std::size(kOps), part[0]);
    if (op < 0) return false;
    bool sticky = !part[1].empty() && part[1].back() == '+';
    if (sticky) part[1].remove_suffix(1);
    int nth = 0;
    if (!parseNumber(part[1], nth) || nth < 1) return false;
    int err = 0;
    bool named = false;
    for (const auto& e : kErrors)
        if (e.name == part[2]) {
            err = e.value;
            named = true;
        }
    if (!named && (!parseNumber(part[2], err) || err <= 0)) return false;
    std::string text;
    for (char c : part[3]) text += upper(c);
    out.push_back({static_cast<FaultOp>(op), nth - 1, err, text, sticky});
    return true;
}

void readEnvironment() {
    if (gEnvironmentRead) return;
    gEnvironmentRead = true;
    if (const char* list = std::getenv("MERIDA_DOS_FAULTS"); list && *list) injectFaults(list);
}

}  // namespace

void injectFault(FaultOp op, int nth, int hostErrno, std::string_view pathPart, bool sticky) {
    readEnvironment();
    std::string text;
    for (char c : pathPart) text += upper(c);
    gFaults.push_back({op, nth > 0 ? nth - 1 : 0, hostErrno, text, sticky});
}

void clearFaults() {
    gEnvironmentRead = true;
    gFaults.clear();
}

bool injectFaults(std::string_view list) {
    std::vector<Fault> parsed;
    while (!list.empty()) {
        auto semi = list.find(';');
        std::string_view item = list.substr(0, semi);
        if (!item.empty() && !parseItem(item, parsed)) return false;
        if (semi == std::string_view::npos) break;
        list.remove_prefix(semi + 1);
    }
    gFaults.insert(gFaults.end(), parsed.begin(), parsed.end());
    return true;
}

int takeFault(FaultOp op, std::string_view dosPath) {
    readEnvironment();
    for (std::size_t k = 0; k < gFaults.size(); ++k) {
        Fault& f = gFaults[k];
        if (f.op != op || !containsUpper(dosPath, f.pathPart)) continue;
        if (f.remaining > 0) {
            --f.remaining;
            continue;
        }
        int err = f.hostErrno;
        if (err == kFaultCorrupt && op != FaultOp::Read) err = 0;  // only reads can return wrong data
        if (!f.sticky) gFaults.erase(gFaults.begin() + static_cast<std::ptrdiff_t>(k));
        if (err == kFaultStop) {
            ::raise(SIGSTOP);
            err = 0;
        }
        return err;
    }
    return 0;
}

}  // namespace merida::dos
