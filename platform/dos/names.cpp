// Case-insensitive names in host folders, and the indexes of the folders looked in
// again and again.
//
// An index is a table of keys (a hash of a name in upper case) with the number of the
// folder's names under each key. A key without names proves that no spelling of the
// name is there; a key with names sends the look-up to read the folder, which finds the
// real name, or counts the key's names anew when none of them is the one looked for.
// The table is kept exact by an inotify watch on the folder: the watch is set before
// the folder is read for the table, the kernel queues every creation, removal and
// rename in the folder by any program as it happens, and the queue is read before
// every answer. Whatever could leave the table wrong drops it, and the next look reads
// the folder again: a change while the folder was read for the table, a queue that
// overflowed, a folder removed, moved or unmounted, a table that is full, a path that
// no longer names the folder watched. Only folders on file systems whose changes all
// pass through this kernel get an index (not a network or user-space file system,
// where another machine may change a folder without a report).
#include "platform/dos/names.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/cp437.h"

namespace merida::dos {
namespace {

// The accented letters of code page 437 that have an upper-case form: ü é ä å ç æ ö ñ.
struct CasePair {
    unsigned char lower, upper;
};
constexpr CasePair kAccented[] = {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
                                  {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};

// Upper case of a CP437 byte for name comparison: a-z and the accented letters.
char foldCase(char c) {
    for (const CasePair& p : kAccented)
        if (static_cast<unsigned char>(c) == p.lower) return static_cast<char>(p.upper);
    return text::asciiUpper(c);
}

// The key of a name: FNV-1a over its CP437 characters in upper case, never 0 (a free slot).
constexpr std::uint32_t kKeyStart = 2166136261u;
std::uint32_t addToKey(std::uint32_t key, char c) {
    return (key ^ static_cast<unsigned char>(foldCase(c))) * 16777619u;
}
std::uint32_t keyOfDosName(std::string_view dosName) {
    std::uint32_t key = kKeyStart;
    for (char c : dosName) key = addToKey(key, c);
    return key ? key : 1;
}
// The same key for a host name (UTF-8) that spells the DOS name in either case.
std::uint32_t keyOfHostName(std::string_view host) {
    std::uint32_t key = kKeyStart;
    for (std::size_t i = 0; i < host.size();) key = addToKey(key, text::cp437OfUtf8(host, i));
    return key ? key : 1;
}

constexpr std::size_t kSlots = 8192;  // a power of two
constexpr std::size_t kMostKeys = kSlots / 4 * 3;
constexpr int kIndexes = 4;
constexpr std::uint32_t kReported = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR;

struct Slot {
    std::uint32_t key;
    std::uint32_t names;
};

// The index of one folder; wd < 0: free.
struct Index {
    int wd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::size_t keys = 0;        // slots in use
    std::uint64_t changes = 0;   // reports taken in, to tell a change while the folder is read
    std::uint64_t lastUse = 0;
    Slot slots[kSlots];
};

Index gIndexes[kIndexes];
std::uint64_t gUses = 0;
int gNotify = -1;          // the inotify instance; -1 none yet, -2 none to be had
bool gForkHandled = false;
bool gExitHandled = false;

// The folder last read whole for a name that was not there, and how many names it had.
struct {
    dev_t device = 0;
    ino_t inode = 0;
    unsigned names = 0;
} gLastRead;

// The kernel's reports and a folder's entries as they come: a C library's stream would
// take its buffer from the heap. The name found, kept while the rest is read.
alignas(inotify_event) char gReports[16 * 1024];
alignas(dirent64) char gEntries[32 * 1024];
char gFound[NAME_MAX + 1];

// The slot of key; with add a free one becomes it (null when the table is full).
Slot* slotOf(Index& ix, std::uint32_t key, bool add) {
    for (std::size_t s = key & (kSlots - 1);; s = (s + 1) & (kSlots - 1)) {
        Slot& slot = ix.slots[s];
        if (slot.key == key) return &slot;
        if (slot.key == 0) {
            if (!add || ix.keys >= kMostKeys) return nullptr;
            ++ix.keys;
            slot = {key, 0};
            return &slot;
        }
    }
}

void drop(Index& ix) {
    if (ix.wd >= 0 && gNotify >= 0) inotify_rm_watch(gNotify, ix.wd);
    ix.wd = -1;
}

void dropAll() {
    for (Index& ix : gIndexes) drop(ix);
}

// A child of fork() shares the instance with its parent, and a report one of them read
// would be missing for the other: the child lets go of it and starts without indexes.
void forgetInChild() {
    for (Index& ix : gIndexes) ix.wd = -1;
    if (gNotify >= 0) ::close(gNotify);
    gNotify = -1;
}

// At the end of the process the watches go, the instance stays for the exit to close.
// An instance closed with a watch on it waits for the kernel's grace period (a
// millisecond to tens of them, which a short process would spend on that alone); one
// whose watches were taken off before is closed at once, so long as the process does
// not close it itself straight after.
void dropAtExit() { dropAll(); }

bool haveNotify() {
    if (gNotify == -1) {
        if (!gForkHandled) gForkHandled = pthread_atfork(nullptr, nullptr, forgetInChild) == 0;
        if (gForkHandled && !gExitHandled) gExitHandled = std::atexit(dropAtExit) == 0;
        gNotify = gForkHandled ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
        if (gNotify < 0) gNotify = -2;
    }
    return gNotify >= 0;
}

Index* withWatch(int wd) {
    for (Index& ix : gIndexes)
        if (ix.wd == wd) return &ix;
    return nullptr;
}

void takeIn(const inotify_event& e, std::string_view name) {
    if (e.mask & IN_Q_OVERFLOW) {
        dropAll();
        return;
    }
    Index* ix = withWatch(e.wd);
    if (!ix) return;
    ++ix->changes;
    if (e.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        drop(*ix);
        return;
    }
    std::uint32_t key = keyOfHostName(name);
    if (e.mask & (IN_CREATE | IN_MOVED_TO)) {
        if (Slot* s = slotOf(*ix, key, true)) ++s->names;
        else drop(*ix);
    } else if (e.mask & (IN_DELETE | IN_MOVED_FROM)) {
        // A name a rename replaced went without a report of its own: its key keeps one
        // name too many, which only sends a look to the folder, and that look counts anew.
        if (Slot* s = slotOf(*ix, key, false); s && s->names > 0) --s->names;
    }
}

// Takes in every report the kernel has queued. A read that left room for one more
// report of the longest name took all there were.
void readReports() {
    if (gNotify < 0) return;
    for (;;) {
        ssize_t n = ::read(gNotify, gReports, sizeof gReports);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) dropAll();  // no telling what was missed
        if (n <= 0) return;
        bool all = sizeof gReports - static_cast<std::size_t>(n) >= sizeof(inotify_event) + NAME_MAX + 1;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            inotify_event e;
            std::memcpy(&e, gReports + at, sizeof e);
            const char* name = gReports + at + sizeof e;
            takeIn(e, e.len ? std::string_view(name, strnlen(name, e.len)) : std::string_view());
            at += static_cast<ssize_t>(sizeof e + e.len);
        }
        if (all) return;
    }
}

Index* indexOf(dev_t device, ino_t inode) {
    for (Index& ix : gIndexes)
        if (ix.wd >= 0 && ix.device == device && ix.inode == inode) return &ix;
    return nullptr;
}

// True for the file systems on which every change to a folder is made by this kernel.
bool reportsEveryChange(int fd) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// Watches the open folder for a new index, in the slot used longest ago; null when the
// folder cannot have one.
Index* startIndex(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !reportsEveryChange(fd) || !haveNotify()) return nullptr;
    Index* ix = &gIndexes[0];
    for (Index& other : gIndexes)
        if (other.wd < 0 || (ix->wd >= 0 && other.lastUse < ix->lastUse)) ix = &other;
    drop(*ix);
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);  // the folder opened, whatever its path names now
    int wd = inotify_add_watch(gNotify, self, kReported);
    if (wd < 0 || withWatch(wd)) return nullptr;
    ix->wd = wd;
    ix->device = st.st_dev;
    ix->inode = st.st_ino;
    ix->keys = 0;
    ix->changes = 0;
    ix->lastUse = ++gUses;
    std::memset(ix->slots, 0, sizeof ix->slots);
    return ix;
}

// What reading a folder found: the name that spells the one looked for (empty when
// none), and, when asked, the number of names under its key.
struct Reading {
    std::string_view found;
    unsigned names = 0;  // names read
    unsigned spellings = 0;  // names that spell the one looked for (all of them when every one is counted)
    std::uint32_t sameKey = 0;
    bool fits = true;  // every name went into the new index
};

// Reads the open folder for the host name that spells dosName. counting: every name's
// key is compared with key; into: every name goes into that index; all: every name that
// spells dosName is counted. Each of them reads the whole folder; without them the first
// match ends the reading.
Reading readFolder(int fd, std::string_view dosName, std::uint32_t key, bool counting, Index* into, bool all) {
    Reading r;
    bool whole = counting || into || all;
    for (;;) {
        ssize_t n = ::getdents64(fd, gEntries, sizeof gEntries);
        if (n <= 0) return r;
        for (ssize_t at = 0; at < n;) {
            unsigned short length = 0;
            std::memcpy(&length, gEntries + at + offsetof(dirent64, d_reclen), sizeof length);
            std::string_view name(gEntries + at + offsetof(dirent64, d_name));
            at += length;
            if (name == "." || name == "..") continue;
            ++r.names;
            if ((all || r.found.empty()) && sameName(name, dosName)) {
                ++r.spellings;
                if (r.found.empty()) {
                    std::memcpy(gFound, name.data(), name.size());
                    r.found = std::string_view(gFound, name.size());
                }
                if (!whole) return r;
            }
            if (!counting && !into) continue;
            std::uint32_t k = keyOfHostName(name);
            if (counting && k == key) ++r.sameKey;
            if (into && r.fits) {
                Slot* s = slotOf(*into, k, true);
                if (s) ++s->names;
                else r.fits = false;
            }
        }
    }
}

// The look of findSpelling and moreSpellings at the folder of status st, which
// openFolder opens anew for reading: the index answers when it holds no more names
// under the name's key than the caller knows of (known); else the folder is read, whole
// when all is set. there: the folder was there to look in.
struct Look {
    bool there = false;
    std::string_view real;
    unsigned spellings = 0;  // as Reading's; 0 when the index answered
};
template <class Open>
Look lookIn(const struct stat& st, std::string_view dosName, unsigned known, bool all, Open openFolder) {
    // After the stat: a folder removed before it, whose inode a new folder at the path
    // could have, has its report in the queue by now.
    readReports();
    std::uint32_t key = keyOfDosName(dosName);
    Index* ix = indexOf(st.st_dev, st.st_ino);
    Slot* slot = nullptr;
    if (ix) {
        ix->lastUse = ++gUses;
        slot = slotOf(*ix, key, false);
        if (!slot || slot->names <= known) return {true, {}, 0};  // no other spelling of the name is there
    }
    int fd = openFolder();
    if (fd < 0) return {};
    Index* fresh = nullptr;
    if (!ix && gLastRead.device == st.st_dev && gLastRead.inode == st.st_ino && gLastRead.names >= kIndexedFolder)
        fresh = startIndex(fd);
    int wd = ix ? ix->wd : fresh ? fresh->wd : -1;
    std::uint64_t changesBefore = ix ? ix->changes : 0;
    Reading r = readFolder(fd, dosName, key, ix != nullptr, fresh, all);
    ::close(fd);
    readReports();
    // A change while the folder was read may or may not be in what was read.
    Index* watched = ix ? ix : fresh;
    bool unchanged = watched && watched->wd == wd && watched->changes == changesBefore;
    if (fresh && !(unchanged && r.fits)) drop(*fresh);
    if (ix && unchanged && r.found.empty()) slot->names = r.sameKey;
    if (!ix && !fresh) gLastRead = {st.st_dev, st.st_ino, all || r.found.empty() ? r.names : 0};
    return {true, r.found, r.spellings};
}

}  // namespace

bool hasCase(std::string_view name) {
    for (char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
        for (const CasePair& p : kAccented)
            if (static_cast<unsigned char>(c) == p.lower || static_cast<unsigned char>(c) == p.upper) return true;
    }
    return false;
}

bool sameName(std::string_view host, std::string_view dosName) {
    if (host.size() < dosName.size()) return false;  // every character takes a byte at least
    std::size_t i = 0;
    for (char d : dosName)
        if (i == host.size() || foldCase(text::cp437OfUtf8(host, i)) != foldCase(d)) return false;
    return i == host.size();
}

bool findSpelling(const char* folder, std::string_view dosName, std::string_view& real) {
    real = {};
    struct stat st {};
    if (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    Look look = lookIn(st, dosName, 0, false, [&] { return ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    real = look.real;
    return look.there;
}

bool moreSpellings(int folder, const struct stat& status, std::string_view dosName, unsigned known) {
    Look look = lookIn(status, dosName, known, true,
                       [&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    return look.spellings > known;
}

}  // namespace merida::dos
