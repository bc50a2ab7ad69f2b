// The fault seam: a short list of armed faults, counted per operation and path part.
#include "platform/dos/faults.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace merida::dos {
namespace {

// One armed fault. It counts only the calls that match both its operation and its path text, and
// leaves the list when it fires unless it is sticky.
struct Fault {
    FaultOp op;
    int remaining;  // calls to let pass before the fault fires
    // Holds a positive host errno, or one of the negative markers kFaultCorrupt and kFaultStop,
    // which takeFault treats specially.
    int hostErrno;
    std::string pathPart;  // upper case
    bool sticky;
};

// Kept in arming order, which matters: takeFault answers with the first entry that matches and is
// due.
std::vector<Fault> gFaults;
bool gEnvironmentRead = false;

// Folds ASCII letters only; bytes above 127 must match exactly.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Folds only text while searching, so partUpper must already be upper case. An empty part matches
// every path.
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
// The last two entries are negative, so a list can reach them by name only: parseItem refuses
// numbers below 1.
constexpr Named kErrors[] = {
    {"EIO", EIO},       {"EROFS", EROFS},   {"ENOSPC", ENOSPC}, {"EACCES", EACCES},
    {"ENOENT", ENOENT}, {"EMFILE", EMFILE}, {"ENXIO", ENXIO},   {"ENOMEDIUM", ENOMEDIUM},
    {"EPERM", EPERM},   {"EDQUOT", EDQUOT}, {"ESTALE", ESTALE}, {"EBUSY", EBUSY},
    {"EOPNOTSUPP", EOPNOTSUPP}, {"CORRUPT", kFaultCorrupt}, {"STOP", kFaultStop},
};

template <std::size_t N>
const Named* lookup(const Named (&table)[N], std::string_view name) {
    for (const Named& n : table)
        if (n.name == name) return &n;
    return nullptr;
}

bool parseNumber(std::string_view s, int& value) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used up, so "12x" is refused, not read as 12.
    return ec == std::errc() && end == s.data() + s.size();
}

// One item op:n:error[:text]; what is wrong with it, or empty.
std::string parseItem(std::string_view item, std::vector<Fault>& out) {
    std::string_view part[4];
    int count = 0;
    // Splits at the first three colons only, so the text may hold colons itself:
    // "write:40:EIO:C:\MR40" leaves "C:\MR40" as the last part.
    while (count < 3) {
        auto colon = item.find(':');
        if (colon == std::string_view::npos) break;
        part[count++] = item.substr(0, colon);
        item.remove_prefix(colon + 1);
    }
    part[count++] = item;
    if (count < 3) return "kein Eintrag Operation:n:Fehler[:Text]";
    const Named* op = lookup(kOps, part[0]);
    if (!op) return "unbekannte Operation " + std::string(part[0]);
    bool sticky = !part[1].empty() && part[1].back() == '+';
    if (sticky) part[1].remove_suffix(1);
    int nth = 0;
    if (!parseNumber(part[1], nth) || nth < 1)
        return std::string(part[1]) + " ist keine Zahl ab 1 (der wievielte Aufruf)";
    int err = 0;
    if (const Named* e = lookup(kErrors, part[2])) err = e->value;
    else if (!parseNumber(part[2], err) || err <= 0)
        return "unbekannter Fehler " + std::string(part[2]) + " (ein Name wie EIO oder eine Zahl ab 1)";
    std::string text;
    for (char c : part[3]) text += upper(c);
    // The count is stored as calls to let pass: n = 3 becomes 2, so two matching calls go through
    // and the third fails.
    out.push_back({static_cast<FaultOp>(op->value), nth - 1, err, text, sticky});
    return "";
}

void readEnvironment() {
    if (gEnvironmentRead) return;
    gEnvironmentRead = true;
    const char* list = std::getenv("MERIDA_DOS_FAULTS");
    if (!list || !*list) return;
    // A list with a slip in it would make a run without faults pass for one with them.
    if (std::string why = injectFaults(list); !why.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "MERIDA_DOS_FAULTS wird nicht beachtet: %s\n", why.c_str());
    }
}

}  // namespace

// Reads the environment first, so its faults stand ahead of this one in the list. An nth below 1
// counts as 1.
void injectFault(FaultOp op, int nth, int hostErrno, std::string_view pathPart, bool sticky) {
    readEnvironment();
    std::string text;
    for (char c : pathPart) text += upper(c);
    gFaults.push_back({op, nth > 0 ? nth - 1 : 0, hostErrno, text, sticky});
}

void clearFaults() {
    // Marks the environment as read even if it was not; otherwise the next takeFault would arm its
    // faults after this call.
    gEnvironmentRead = true;
    gFaults.clear();
}

std::string injectFaults(std::string_view list) {
    // Items gather here and join gFaults only once the whole list has parsed, so a bad item leaves
    // the armed faults untouched.
    std::vector<Fault> parsed;
    while (!list.empty()) {
        auto semi = list.find(';');
        std::string_view item = list.substr(0, semi);
        // Empty items are skipped, so a trailing or doubled semicolon does no harm.
        if (std::string why = item.empty() ? "" : parseItem(item, parsed); !why.empty())
            return std::string(item) + ": " + why;
        if (semi == std::string_view::npos) break;
        list.remove_prefix(semi + 1);
    }
    gFaults.insert(gFaults.end(), parsed.begin(), parsed.end());
    return "";
}

// Walks the list in order: a matching fault that is not yet due counts this call and lets the
// search go on, and the first due one decides the result.
int takeFault(FaultOp op, std::string_view dosPath) {
    readEnvironment();
    for (std::size_t k = 0; k < gFaults.size(); ++k) {
        Fault& f = gFaults[k];
        if (f.op != op || !containsUpper(dosPath, f.pathPart)) continue;
        if (f.remaining > 0) {
            --f.remaining;
            continue;
        }
        // Copied out because the erase below ends the life of the entry f refers to.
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
