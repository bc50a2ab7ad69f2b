// Files and directories with DOS results on host files: the handle table, the
// mapping of host failures to DOS errors and critical errors, date, time and
// attributes.
#include "platform/dos/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "platform/dos/faults.h"
#include "platform/dos/names.h"

namespace merida::dos {
namespace {

constexpr Handle kFirstHandle = 5;  // 0-4 are the standard devices on DOS
constexpr std::size_t kHandles = 64;
constexpr const char* kAttributeName = "user.DOSATTRIB";
constexpr std::int64_t kLastPosition = 0xFFFFFFFF;  // a DOS file position has 32 bits

// A path kept for a handle, in static storage that starts zeroed: no page of it is
// touched before a handle uses it (a constructor would touch every one at the start).
struct KeptPath {
    std::size_t size;
    char text[kPathRoom];
    std::string_view view() const { return {text, size}; }
    void keep(std::string_view s) {  // (s fits: it is a path buffer's)
        std::memcpy(text, s.data(), s.size());
        size = s.size();
    }
};

struct OpenFile {
    int fd = -1;
    int drive = 0;
    int mode = 0;
    std::int64_t pos = 0;      // the DOS file position
    bool positioned = false;   // a regular file: read and written at pos, no host seeks
    bool written = false;      // written since the time was set
    bool timeSet = false;
    bool lock = false;         // a directory's lock (lockDirectory), not a file
    bool fresh = false;        // created new with mode 0666 (no execute bits), not chmodded since
    bool temporary = false;    // made by createTemporaryFile
    Handle directory = 0;      // ... in a locked directory: the lock
    bool unnamed = false;      // ... and it has no name in the directory yet
    timespec mtime{};
};

std::array<OpenFile, kHandles> gFiles;
KeptPath gFileNames[kHandles];  // the normalised DOS path of each handle's file

std::string_view dosOf(const OpenFile& f) { return gFileNames[&f - gFiles.data()].view(); }

// The temporary files of the process (createTemporaryFile) by host path, in fixed
// storage: a signal handler removes them. A slot is filled before it is marked used.
struct Temporary {
    volatile std::sig_atomic_t used = 0;
    char host[kPathRoom];
};
std::array<Temporary, 4> gTemporary;  // a copy or a save has one at a time

Temporary* rememberTemporary(const HostPath& host) {
    for (Temporary& t : gTemporary) {
        if (t.used) continue;
        std::memcpy(t.host, host.c_str(), host.size() + 1);
        t.used = 1;
        return &t;
    }
    return nullptr;
}

void forgetTemporary(const HostPath& host) {
    for (Temporary& t : gTemporary)
        if (t.used && host.view() == t.host) t.used = 0;
}

// The host folders of the directories locked (lockDirectory), by handle: the temporary
// files created in them need a host path for removeTemporaryFiles. Apart from the
// handles, as only a lock needs one.
struct LockFolder {
    bool used;
    Handle h;
    KeptPath host;
};
LockFolder gLockFolders[8];

OpenFile* fileOf(Handle h);

void rememberLockFolder(Handle h, const HostPath& host) {
    LockFolder* free = nullptr;
    for (LockFolder& l : gLockFolders) {
        // (A lock's handle closed by closeFile left its folder behind.)
        if (l.used && (l.h == h || !fileOf(l.h) || !fileOf(l.h)->lock)) l.used = false;
        if (!l.used && !free) free = &l;
    }
    if (!free) return;
    free->h = h;
    free->host.keep(host);
    free->used = true;
}

// The host folder of a lock's handle; empty when it was not kept.
std::string_view lockFolder(Handle h) {
    for (const LockFolder& l : gLockFolders)
        if (l.used && l.h == h) return l.host.view();
    return {};
}

OpenFile* fileOf(Handle h) {
    if (h < kFirstHandle || h >= kFirstHandle + static_cast<Handle>(kHandles)) return nullptr;
    OpenFile& f = gFiles[static_cast<std::size_t>(h - kFirstHandle)];
    return f.fd >= 0 ? &f : nullptr;
}

// An ordinary host failure as a DOS error.
int dosErrorOf(int e) {
    switch (e) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kPathNotFound;
    case EMFILE: case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kInsufficientMemory;
    case EXDEV: return kNotSameDevice;
    case EINVAL: return kInvalidFunction;
    // (A write that finds the disk full ends short instead, without an error.)
    case ENOSPC: case EDQUOT: return kDiskFull;
    default: return kAccessDenied;
    }
}

// How one host step ended after the critical-error rules.
struct Outcome {
    int error = 0;         // 0 or the DOS error to return
    bool ignored = false;  // the handler answered Ignore
};

// Runs call (returning 0 or a host errno) until it succeeds, fails with an ordinary
// error, or the critical-error handler stops it. pendingFault, when set, stands in
// for the first host call.
template <class Call>
Outcome guarded(int& pendingFault, int drive, bool writing, Call call) {
    for (;;) {
        int e = pendingFault ? std::exchange(pendingFault, 0) : call();
        if (e == 0) return {};
        if (e == EINTR) continue;
        int code = criticalCodeOf(e, writing);
        if (code < 0) return {dosErrorOf(e), false};
        switch (raiseCriticalError(code, drive, writing)) {
        case CriticalAnswer::Retry: continue;
        case CriticalAnswer::Ignore: return {0, true};
        case CriticalAnswer::Fail: return {criticalErrorValue(code), false};
        }
    }
}

bool writable(std::uint32_t mode) { return (mode & S_IWUSR) != 0; }

int freeSlot() {
    for (std::size_t k = 0; k < kHandles; ++k)
        if (gFiles[k].fd < 0) return static_cast<int>(k);
    return -1;
}

Handle takeSlot(int slot, int fd, const ResolvedPath& r, int mode) {
    OpenFile& f = gFiles[static_cast<std::size_t>(slot)];
    f = OpenFile{};
    f.fd = fd;
    f.drive = r.drive;
    f.mode = mode;
    gFileNames[slot].keep(r.dos);
    // Devices and pipes have no position of their own; a regular file (or a new one) is
    // read and written at the handle's position, so a seek costs no host call.
    f.positioned = !r.exists || S_ISREG(r.mode);
    return kFirstHandle + slot;
}

ssize_t readAt(const OpenFile& f, void* buf, std::size_t n, std::int64_t at) {
    return f.positioned ? ::pread(f.fd, buf, n, static_cast<off_t>(at)) : ::read(f.fd, buf, n);
}

ssize_t writeAt(const OpenFile& f, const void* buf, std::size_t n, std::int64_t at) {
    return f.positioned ? ::pwrite(f.fd, buf, n, static_cast<off_t>(at)) : ::write(f.fd, buf, n);
}

// The error of a path that was not found: 3 when a directory above it is missing.
int missing(const ResolvedPath& r) { return r.parentExists ? kFileNotFound : kPathNotFound; }

// The bits of a stored attribute value of n bytes.
std::uint8_t attributesOf(const std::array<char, 64>& value, ssize_t n) {
    if (n < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
    unsigned bits = 0;
    std::from_chars(value.data() + 2, value.data() + n, bits, 16);
    return static_cast<std::uint8_t>(bits & (kHidden | kSystem | kArchive));
}

std::uint8_t storedAttributes(const char* host) {
    std::array<char, 64> value{};
    return attributesOf(value, ::getxattr(host, kAttributeName, value.data(), value.size() - 1));
}

std::uint8_t storedAttributes(int fd) {
    std::array<char, 64> value{};
    return attributesOf(value, ::fgetxattr(fd, kAttributeName, value.data(), value.size() - 1));
}

// Where attributes are set: a host path, or a file of ours open (fd >= 0).
struct AttributePlace {
    const char* host = nullptr;
    int fd = -1;
};

// Stores hidden, system and archive (and read-only, as the other users of the
// attribute expect it there too). File systems without extended attributes drop them.
void storeAttributes(AttributePlace at, std::uint8_t attributes) {
    if ((attributes & (kHidden | kSystem | kArchive)) == 0) {
        if (at.fd >= 0) ::fremovexattr(at.fd, kAttributeName);
        else ::removexattr(at.host, kAttributeName);
        return;
    }
    std::array<char, 8> value{'0', 'x'};
    auto [end, ec] = std::to_chars(value.data() + 2, value.data() + value.size(), attributes & 0x27, 16);
    (void)ec;
    auto n = static_cast<std::size_t>(end - value.data());
    if (at.fd >= 0) ::fsetxattr(at.fd, kAttributeName, value.data(), n, 0);
    else ::setxattr(at.host, kAttributeName, value.data(), n, 0);
}

// Sets read-only (the owner's write permission, of the mode old) and the rest.
int applyAttributes(AttributePlace at, int drive, int fault, mode_t old, std::uint8_t attributes) {
    bool readOnly = attributes & kReadOnly;
    mode_t mode = readOnly ? (old & ~static_cast<mode_t>(0222)) : (old | S_IWUSR);
    // The extended attribute needs a writable file: store it while the file still is one.
    if (readOnly) storeAttributes(at, attributes);
    Outcome o = guarded(fault, drive, true, [&] {
        if (mode == old) return 0;
        return (at.fd >= 0 ? ::fchmod(at.fd, mode) : ::chmod(at.host, mode)) == 0 ? 0 : errno;
    });
    if (o.error) return o.error;
    if (!readOnly) storeAttributes(at, attributes);
    return 0;
}

}  // namespace

int createFile(std::string_view dosPath, Handle& h) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, true)) return e;
    if (!r.parentExists) return kPathNotFound;
    int fault = takeFault(FaultOp::Create, r.dos);
    if (r.exists && (S_ISDIR(r.mode) || !writable(r.mode))) return kAccessDenied;
    int slot = freeSlot();
    if (slot < 0) return kTooManyOpenFiles;
    int fd = -1;
    Outcome o = guarded(fault, r.drive, true, [&] {
        fd = ::open(r.host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
        return fd < 0 ? errno : 0;
    });
    if (o.ignored) o.error = criticalErrorValue(kGeneralFailure);  // there is no file to go on with
    if (o.error) return o.error;
    // A file created over an old one has no attributes, as DOS creates it with none.
    if (r.exists) ::fremovexattr(fd, kAttributeName);
    h = takeSlot(slot, fd, r, kReadWrite);
    return 0;
}

namespace {

// Whether a file made without a name can be given one: through its link in /proc
// (linkat with AT_EMPTY_PATH would need a privilege).
bool canNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Creates the temporary file r names (at = the folder's descriptor and name the name in
// it, or AT_FDCWD and the host path): whatever has the name is removed first, the name
// only; never through a link. The name is tried first and only freed when taken, which
// comes to the same: a leftover is removed and the file created new.
int createTemporary(ResolvedPath& r, int at, const char* name, Handle& h) {
    int fault = takeFault(FaultOp::Create, r.dos);
    int slot = freeSlot();
    if (slot < 0) return kTooManyOpenFiles;
    int fd = -1;
    // (The fault seam's EOPNOTSUPP pretends a file system without files without a name.)
    bool noUnnamed = fault == EOPNOTSUPP;
    if (noUnnamed) fault = 0;
    if (at != AT_FDCWD && canNameUnnamedFiles() && !noUnnamed) {
        // A file without a name where the file system makes one (O_TMPFILE); elsewhere
        // (EOPNOTSUPP, or EISDIR and EINVAL from kernels and file systems without it)
        // under the temporary name.
        Outcome o = guarded(fault, r.drive, true, [&] {
            fd = ::openat(at, ".", O_RDWR | O_TMPFILE | O_CLOEXEC | O_NOCTTY, 0666);
            return fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL ? errno : 0;
        });
        if (o.ignored) o.error = criticalErrorValue(kGeneralFailure);
        if (o.error) return o.error;
        if (fd >= 0) {
            // What an interrupted run left under the temporary name goes, as it would
            // when the name is used (the name only, never what a link points to).
            ::unlinkat(at, name, 0);
            r.exists = false;
            h = takeSlot(slot, fd, r, kReadWrite);
            gFiles[static_cast<std::size_t>(slot)].fresh = true;
            gFiles[static_cast<std::size_t>(slot)].temporary = true;
            gFiles[static_cast<std::size_t>(slot)].unnamed = true;
            return 0;
        }
    }
    Temporary* t = rememberTemporary(r.host);
    bool taken = false;
    // (By its path through open and unlink, where fiu-run's posix faults reach them.)
    auto create = [&] {
        constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
        return at == AT_FDCWD ? ::open(name, kFlags, 0666) : ::openat(at, name, kFlags, 0666);
    };
    Outcome o = guarded(fault, r.drive, true, [&] {
        fd = create();
        if (fd < 0 && errno == EEXIST) {
            if ((at == AT_FDCWD ? ::unlink(name) : ::unlinkat(at, name, 0)) != 0 && errno != ENOENT) return errno;
            fd = create();
            if (fd < 0 && errno == EEXIST) taken = true;
        }
        return fd < 0 && !taken ? errno : 0;
    });
    if (o.ignored) o.error = criticalErrorValue(kGeneralFailure);
    if (taken) o.error = kFileExists;
    if (o.error) {
        if (t) t->used = 0;
        return o.error;
    }
    r.exists = false;  // what stood there is gone: the handle is a new regular file
    h = takeSlot(slot, fd, r, kReadWrite);
    gFiles[static_cast<std::size_t>(slot)].fresh = true;
    gFiles[static_cast<std::size_t>(slot)].temporary = true;
    return 0;
}

}  // namespace

int createTemporaryFile(std::string_view dosPath, Handle& h) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, true)) return e;
    if (!r.parentExists) return kPathNotFound;
    return createTemporary(r, AT_FDCWD, r.host.c_str(), h);
}

int createTemporaryFile(Handle directory, std::string_view name, Handle& h) {
    OpenFile* d = fileOf(directory);
    if (!d || !d->lock) return kInvalidHandle;
    if (name.empty() || hasCase(name) || name.find_first_of("\\/:") != std::string_view::npos) return kPathNotFound;
    ResolvedPath r;
    r.drive = d->drive;
    r.parentExists = true;
    bool fits = r.dos.assign(dosOf(*d)) && (r.dos.back() == '\\' || r.dos.append('\\')) && r.dos.append(name);
    if (!fits) return kPathNotFound;
    std::string_view folder = lockFolder(directory);
    if (folder.empty()) return kTooManyOpenFiles;  // more locks at once than folders kept
    std::size_t nameAt = folder.size() + (folder.back() == '/' ? 0 : 1);
    if (!r.host.assign(folder) || !(r.host.back() == '/' || r.host.append('/')) || !r.host.append(name))
        return kPathNotFound;
    if (int e = createTemporary(r, d->fd, r.host.c_str() + nameAt, h)) return e;
    fileOf(h)->directory = directory;
    return 0;
}

namespace {

// The temporary name of a copy's file: its DOS name's last part, in the lock's folder.
bool temporaryName(const OpenFile& f, HostPath& name, HostPath& host) {
    std::string_view dos = dosOf(f);
    std::string_view folder = lockFolder(f.directory);
    dos.remove_prefix(dos.rfind('\\') + 1);
    return !folder.empty() && name.assign(dos) && host.assign(folder) && (host.back() == '/' || host.append('/')) &&
           host.append(dos);
}

// /proc's link to an open file, which linkat follows to the file itself.
void procLink(int fd, HostPath& link) {
    char text[32];
    std::snprintf(text, sizeof text, "/proc/self/fd/%d", fd);
    link.assign(std::string_view(text));
}

// Where a temporary file's name is (or would be, for one without a name): the folder's
// descriptor and the name in it, and its host path. One made by its path has its whole
// host path for a name.
struct TemporaryPlace {
    int at = AT_FDCWD;
    HostPath name, host;
};

int placeOf(const OpenFile& f, TemporaryPlace& p) {
    if (!f.directory) {
        ResolvedPath r;
        if (int e = resolvePath(dosOf(f), r, true)) return e;
        p.name = r.host;
        p.host = r.host;
        return 0;
    }
    OpenFile* d = fileOf(f.directory);
    if (!d || !d->lock) return kInvalidHandle;
    p.at = d->fd;
    return temporaryName(f, p.name, p.host) ? 0 : kPathNotFound;
}

}  // namespace

namespace {

// The folder a finished file is named in, open: the locked directory's own descriptor,
// or for a file made by its path the folder its path names now. The name is the last
// part of the target's host path; every step names it relative to the folder, so the
// look for other spellings, the link and the look after it see one and the same folder.
struct NamingFolder {
    int fd = -1;
    bool own = false;  // opened here, closed with the record
    struct stat status {};
    HostPath name;
    std::string_view dosName;
    NamingFolder() = default;
    NamingFolder(const NamingFolder&) = delete;
    NamingFolder& operator=(const NamingFolder&) = delete;
    ~NamingFolder() {
        if (own) ::close(fd);
    }
};

int namingFolderOf(const OpenFile& f, const ResolvedPath& to, NamingFolder& n) {
    std::string_view host = to.host, dos = to.dos;
    std::size_t slash = host.rfind('/');
    if (slash == std::string_view::npos || !n.name.assign(host.substr(slash + 1))) return kPathNotFound;
    n.dosName = dos.substr(dos.rfind('\\') + 1);
    if (f.directory) {
        OpenFile* d = fileOf(f.directory);
        if (!d || !d->lock) return kInvalidHandle;
        n.fd = d->fd;
    } else {
        HostPath folder;
        if (!folder.assign(host.substr(0, slash > 0 ? slash : 1))) return kPathNotFound;
        n.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (n.fd < 0) return dosErrorOf(errno);
        n.own = true;
    }
    return ::fstat(n.fd, &n.status) == 0 ? 0 : dosErrorOf(errno);
}

// Whether the target's path still leads to the folder: a folder moved away and replaced
// by another one or by a link elsewhere while the copy was made is no longer where the
// caller's path says the file is.
bool pathLeadsTo(const ResolvedPath& to, const NamingFolder& n) {
    std::string_view host = to.host;
    std::size_t slash = host.rfind('/');
    HostPath folder;
    struct stat st {};
    return slash != std::string_view::npos && folder.assign(host.substr(0, slash > 0 ? slash : 1)) &&
           ::stat(folder.c_str(), &st) == 0 && st.st_dev == n.status.st_dev && st.st_ino == n.status.st_ino;
}

// Removes the name again when it is still the file of `mine` (a stat of it).
void unnameOurs(const NamingFolder& n, const struct stat& mine) {
    struct stat st {};
    if (::fstatat(n.fd, n.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == mine.st_dev &&
        st.st_ino == mine.st_ino)
        ::unlinkat(n.fd, n.name.c_str(), 0);
}

}  // namespace

int finishTemporaryFile(Handle h, const ResolvedPath& to) {
    OpenFile* f = fileOf(h);
    if (!f || !f->temporary) return kInvalidHandle;
    int fault = takeFault(FaultOp::Rename, dosOf(*f));
    int drive = f->drive;
    bool unnamed = f->unnamed;
    TemporaryPlace p;
    NamingFolder n;
    struct stat mine {};
    int refused = placeOf(*f, p);
    if (!refused) {
        refused = drive != to.drive                                         ? kNotSameDevice
                  : !to.parentExists                                        ? kPathNotFound
                  : to.exists && (S_ISDIR(to.mode) || !writable(to.mode)) ? kAccessDenied
                  : to.exists                                               ? kFileExists
                                                                            : 0;
    }
    if (!refused) refused = namingFolderOf(*f, to, n);
    // (One under its temporary name is looked at before it is closed; one without a name
    // only when it has to be told from another's.)
    if (!refused && !unnamed && ::fstat(f->fd, &mine) != 0) refused = dosErrorOf(errno);
    if (refused) {
        dropTemporaryFile(h);
        return refused;
    }
    const char* name = n.name.c_str();
    bool taken = false;
    Outcome o;
    if (unnamed) {
        // The finished file gets its name in one step; a link never replaces what has
        // the name.
        HostPath link;
        procLink(f->fd, link);
        o = guarded(fault, drive, true, [&] {
            if (::linkat(AT_FDCWD, link.c_str(), n.fd, name, AT_SYMLINK_FOLLOW) == 0) return 0;
            return (taken = errno == EEXIST) ? 0 : errno;
        });
    } else {
        // Under its temporary name: closed first, so that a close that fails is a copy
        // that failed, then renamed, never over a file made meanwhile.
        o.error = closeFile(h);
        if (!o.error) {
            o = guarded(fault, drive, true, [&] {
                const char* from = p.name.c_str();
                int r = ::renameat2(p.at, from, n.fd, name, RENAME_NOREPLACE);
                if (r != 0 && errno == EINVAL)  // a file system without it
                    r = ::renameat(p.at, from, n.fd, name);
                return r == 0 ? 0 : (taken = errno == EEXIST) ? 0 : errno;
            });
        }
    }
    int result = taken ? kFileExists : o.ignored ? criticalErrorValue(kGeneralFailure) : o.error;
    // Named, the file still gives way to one that another program made meanwhile under
    // another spelling of the name (which DOS sees as the same name), and no file stays
    // where the caller's path no longer leads.
    if (result == 0) {
        bool other = moreSpellings(n.fd, n.status, n.dosName, 1);
        if (other || !pathLeadsTo(to, n)) {
            if (!unnamed || ::fstat(f->fd, &mine) == 0) unnameOurs(n, mine);
            result = other ? kFileExists : kPathNotFound;
        }
    }
    if (unnamed) {
        // (A file system that makes files without a name is a local one: its close
        // reports nothing the writes and the read-back did not.)
        int closed = closeFile(h);
        return result ? result : closed;
    }
    if (result) ::unlinkat(p.at, p.name.c_str(), 0);
    forgetTemporary(p.host);
    return result;
}

int dropTemporaryFile(Handle h) {
    OpenFile* f = fileOf(h);
    if (!f || !f->temporary) return kInvalidHandle;
    TemporaryPlace p;
    bool named = !f->unnamed && placeOf(*f, p) == 0;
    closeFile(h);
    if (named) {
        ::unlinkat(p.at, p.name.c_str(), 0);
        forgetTemporary(p.host);
    }
    return 0;
}

void removeTemporaryFiles() {
    for (Temporary& t : gTemporary)
        if (t.used) ::unlink(t.host);
}

int openFile(std::string_view dosPath, int mode, Handle& h) {
    int access = mode & 0x07;
    if (access > kReadWrite) return kInvalidAccess;
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, access != kRead)) return e;
    int fault = takeFault(FaultOp::Open, r.dos);
    if (!r.exists && !fault) return missing(r);
    if (r.exists && (S_ISDIR(r.mode) || (access != kRead && !writable(r.mode)))) return kAccessDenied;
    int slot = freeSlot();
    if (slot < 0) return kTooManyOpenFiles;
    int flags = (access == kRead ? O_RDONLY : access == kWrite ? O_WRONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
    int fd = -1;
    Outcome o = guarded(fault, r.drive, access != kRead, [&] {
        // Without O_NONBLOCK a FIFO without a writer would hold the open for ever; the
        // reads and writes after it wait as they always did (on a regular file the flag
        // means nothing).
        fd = ::open(r.host.c_str(), flags | O_NONBLOCK);
        if (fd < 0) return errno;
        if (!S_ISREG(r.mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return 0;
    });
    if (o.ignored) o.error = criticalErrorValue(kGeneralFailure);
    if (o.error) return o.error;
    h = takeSlot(slot, fd, r, access);
    return 0;
}

int appendFile(std::string_view dosPath, Handle& h) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, true)) return e;
    if (!r.parentExists) return kPathNotFound;
    int fault = takeFault(FaultOp::Open, r.dos);
    // what the name is itself, not what a link there points at
    struct stat eigen{};
    if (::lstat(r.host.c_str(), &eigen) == 0 && !S_ISREG(eigen.st_mode)) return kAccessDenied;
    int slot = freeSlot();
    if (slot < 0) return kTooManyOpenFiles;
    int fd = -1;
    Outcome o = guarded(fault, r.drive, true, [&] {
        fd = ::open(r.host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                    0666);
        return fd < 0 ? errno : 0;
    });
    if (o.ignored) o.error = criticalErrorValue(kGeneralFailure);
    if (o.error) return o.error == kPathNotFound ? kAccessDenied : o.error;  // ELOOP: a link
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kAccessDenied;
    }
    h = takeSlot(slot, fd, r, kWrite);
    gFiles[static_cast<std::size_t>(slot)].positioned = false;  // every write goes to the end
    return 0;
}

int readFile(Handle h, void* buf, std::size_t n, std::size_t& got) {
    got = 0;
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    if (f->mode == kWrite) return kAccessDenied;
    int fault = takeFault(FaultOp::Read, dosOf(*f));
    bool corrupt = fault == kFaultCorrupt;
    if (corrupt) fault = 0;
    auto* p = static_cast<char*>(buf);
    while (got < n) {
        ssize_t k = 0;
        Outcome o = guarded(fault, f->drive, false, [&] {
            k = readAt(*f, p + got, n - got, f->pos + static_cast<std::int64_t>(got));
            return k < 0 ? errno : 0;
        });
        if (o.error) return o.error;
        if (o.ignored || k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    f->pos += static_cast<std::int64_t>(got);
    if (corrupt && got > 0) p[0] = static_cast<char>(~p[0]);
    return 0;
}

int writeFile(Handle h, const void* buf, std::size_t n, std::size_t& written) {
    written = 0;
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    if (f->mode == kRead) return kAccessDenied;
    int fault = takeFault(FaultOp::Write, dosOf(*f));
    f->written = true;
    if (n == 0) {
        Outcome o = guarded(fault, f->drive, true, [&] {
            off_t pos = f->positioned ? static_cast<off_t>(f->pos) : ::lseek(f->fd, 0, SEEK_CUR);
            return pos < 0 || ::ftruncate(f->fd, pos) != 0 ? errno : 0;
        });
        return o.error;
    }
    const auto* p = static_cast<const char*>(buf);
    while (written < n) {
        ssize_t k = 0;
        bool full = false;
        int none = 0;
        Outcome o = guarded(none, f->drive, true, [&] {
            int e = std::exchange(fault, 0);
            if (e == 0) {
                k = writeAt(*f, p + written, n - written, f->pos + static_cast<std::int64_t>(written));
                if (k >= 0) return 0;
                e = errno;
            }
            // A full disk ends the write short; DOS reports no error for it.
            if (e == ENOSPC || e == EDQUOT || e == EFBIG) {
                full = true;
                return 0;
            }
            return e;
        });
        if (o.error) return o.error;
        if (o.ignored || full || k == 0) break;
        written += static_cast<std::size_t>(k);
    }
    f->pos += static_cast<std::int64_t>(written);
    return 0;
}

int seekFile(Handle h, std::int64_t offset, int origin, std::uint32_t& pos) {
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    if (origin < 0 || origin > 2) return kInvalidFunction;
    int fault = takeFault(FaultOp::Seek, dosOf(*f));
    if (f->positioned) {
        // Only the end of the file needs the host; a pretended failure takes the road of
        // a real one.
        struct stat st{};
        Outcome o = guarded(fault, f->drive, false, [&] { return origin == 2 && ::fstat(f->fd, &st) != 0 ? errno : 0; });
        if (o.error) return o.error;
        std::int64_t target = (origin == 0 ? 0 : origin == 1 ? f->pos : static_cast<std::int64_t>(st.st_size)) + offset;
        if (target < 0) return dosErrorOf(EINVAL);
        if (target > kLastPosition) return kFileTooLarge;
        f->pos = target;
        pos = static_cast<std::uint32_t>(target);
        return 0;
    }
    off_t result = 0;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    Outcome o = guarded(fault, f->drive, false, [&] {
        result = ::lseek(f->fd, static_cast<off_t>(offset), whence);
        return result < 0 ? errno : 0;
    });
    if (o.error) return o.error;
    f->pos = result;
    pos = static_cast<std::uint32_t>(result);
    return 0;
}

void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

int commitFile(Handle h) {
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    int fault = takeFault(FaultOp::Commit, dosOf(*f));
    Outcome o = guarded(fault, f->drive, true, [&] { return ::fsync(f->fd) != 0 ? errno : 0; });
    return o.error;
}

int deviceInformation(Handle h, std::uint16_t& info) {
    info = 0;
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    struct stat st {};
    if (::fstat(f->fd, &st) != 0) return dosErrorOf(errno);
    info = S_ISREG(st.st_mode) ? static_cast<std::uint16_t>(f->drive & 0x3F) : kIsDevice;
    return 0;
}

int closeFile(Handle h) {
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    int fault = takeFault(FaultOp::Close, dosOf(*f));
    if (f->timeSet && f->written) {
        timespec times[2] = {{0, UTIME_OMIT}, f->mtime};
        ::futimens(f->fd, times);
    }
    // The handle is gone after close whatever happens, so there is nothing to retry:
    // a failing close is reported as a write fault without asking.
    int e = fault ? fault : (::close(f->fd) == 0 ? 0 : errno);
    if (fault) ::close(f->fd);
    *f = OpenFile{};
    if (e == 0 || e == EINTR) return 0;
    int code = criticalCodeOf(e, true);
    return code < 0 ? dosErrorOf(e) : criticalErrorValue(code);
}

int deleteFile(std::string_view dosPath) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, true)) return e;
    int fault = takeFault(FaultOp::Delete, r.dos);
    if (!r.exists) return missing(r);
    if (S_ISDIR(r.mode) || (S_ISREG(r.mode) && !writable(r.mode))) return kAccessDenied;
    int e = guarded(fault, r.drive, true, [&] { return ::unlink(r.host.c_str()) != 0 ? errno : 0; }).error;
    if (e == 0) forgetTemporary(r.host);
    return e;
}

namespace {

// Renames within one drive; an existing target is refused unless it may be replaced.
int moveResolved(const ResolvedPath& a, const ResolvedPath& b, bool replace) {
    if (a.drive != b.drive) return kNotSameDevice;
    int fault = takeFault(FaultOp::Rename, a.dos);
    if (!a.exists) return missing(a);
    if (!b.parentExists) return kPathNotFound;
    if (b.exists && (!replace || S_ISDIR(b.mode) || !writable(b.mode))) return kAccessDenied;
    int e = guarded(fault, a.drive, true, [&] {
        return ::rename(a.host.c_str(), b.host.c_str()) != 0 ? errno : 0;
    }).error;
    if (e == 0) forgetTemporary(a.host);
    return e;
}

int moveFile(std::string_view from, std::string_view to, bool replace) {
    ResolvedPath a, b;
    if (int e = resolvePath(from, a, true)) return e;
    if (int e = resolvePath(to, b, true)) return e;
    return moveResolved(a, b, replace);
}

}  // namespace

int renameFile(std::string_view from, std::string_view to) { return moveFile(from, to, false); }

int replaceFile(std::string_view from, std::string_view to) { return moveFile(from, to, true); }

int replaceFile(std::string_view from, const ResolvedPath& to) {
    ResolvedPath a;
    if (int e = resolvePath(from, a, true)) return e;
    return moveResolved(a, to, true);
}

int makeDirectory(std::string_view dosPath) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, true)) return e;
    int fault = takeFault(FaultOp::MakeDir, r.dos);
    if (!r.parentExists) return kPathNotFound;
    if (r.exists) return kAccessDenied;
    return guarded(fault, r.drive, true, [&] { return ::mkdir(r.host.c_str(), 0777) != 0 ? errno : 0; }).error;
}

namespace {

int lockResolved(const ResolvedPath& r, Handle& h) {
    int slot = freeSlot();
    if (slot < 0) return kTooManyOpenFiles;
    int fd = ::open(r.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : dosErrorOf(errno);
    // A second lock of this process on the directory shares the first one's open
    // directory: flock on an open of its own would fight the first.
    struct stat st{};
    bool looked = false;
    for (const OpenFile& f : gFiles) {
        if (f.fd < 0 || !f.lock) continue;
        if (!looked && ::fstat(fd, &st) != 0) {
            int e = errno;
            ::close(fd);
            return dosErrorOf(e);
        }
        looked = true;
        struct stat held{};
        if (::fstat(f.fd, &held) != 0 || held.st_dev != st.st_dev || held.st_ino != st.st_ino) continue;
        ::close(fd);
        fd = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return dosErrorOf(errno);
        h = takeSlot(slot, fd, r, kRead);
        gFiles[static_cast<std::size_t>(slot)].lock = true;
        rememberLockFolder(h, r.host);
        return 0;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? kLockViolation : dosErrorOf(e);
    }
    h = takeSlot(slot, fd, r, kRead);
    gFiles[static_cast<std::size_t>(slot)].lock = true;
    rememberLockFolder(h, r.host);
    return 0;
}

}  // namespace

int lockDirectory(std::string_view dosPath, Handle& h) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, true)) return e;
    if (!r.exists || !S_ISDIR(r.mode)) return kPathNotFound;
    return lockResolved(r, h);
}

int lockDirectoryOf(const ResolvedPath& file, Handle& h) {
    // The folder's names are the file's without its last part; the open tells whether
    // it is there and a directory.
    std::string_view dos = file.dos, host = file.host;
    std::size_t d = dos.rfind('\\'), s = host.rfind('/');
    if (!file.parentExists || d == std::string_view::npos || s == std::string_view::npos) return kPathNotFound;
    ResolvedPath r = file;
    r.dos.truncate(d > 0 && dos[d - 1] == ':' ? d + 1 : d);  // (the root keeps its backslash)
    r.host.truncate(s > 0 ? s : 1);
    r.exists = true;
    r.mode = S_IFDIR;
    return lockResolved(r, h);
}

int unlockDirectory(Handle h) {
    OpenFile* f = fileOf(h);
    if (!f || !f->lock) return kInvalidHandle;
    // The lock goes with the last open of the directory that shares it.
    for (LockFolder& l : gLockFolders)
        if (l.used && l.h == h) l.used = false;
    ::close(f->fd);
    *f = OpenFile{};
    return 0;
}

int removeDirectory(std::string_view dosPath) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, true)) return e;
    int fault = takeFault(FaultOp::RemoveDir, r.dos);
    if (!r.exists || !S_ISDIR(r.mode)) return kPathNotFound;
    std::string current;
    if (currentDirectory(static_cast<char>('A' + r.drive), current) == 0 && r.dos == current)
        return kCurrentDirectory;
    return guarded(fault, r.drive, true, [&] { return ::rmdir(r.host.c_str()) != 0 ? errno : 0; }).error;
}

DateTime currentDateTime() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {

// A host time as the packed DOS date and time, clamped to what DOS can hold.
void packDateTime(std::time_t t, std::uint16_t& date, std::uint16_t& time) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    if (tm.tm_year < 80) {  // DOS dates begin in 1980
        tm = std::tm{};
        tm.tm_year = 80;
        tm.tm_mday = 1;
    } else if (tm.tm_year > 207) {  // and end in 2107
        tm = std::tm{};
        tm.tm_year = 207;
        tm.tm_mon = 11;
        tm.tm_mday = 31;
        tm.tm_hour = 23;
        tm.tm_min = 59;
        tm.tm_sec = 58;
    }
    date = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// fstat of an open file, a pretended failure of op taking the road of a real one.
int lookAt(const OpenFile& f, FaultOp op, struct stat& st) {
    int fault = takeFault(op, dosOf(f));
    return guarded(fault, f.drive, false, [&] { return ::fstat(f.fd, &st) != 0 ? errno : 0; }).error;
}

}  // namespace

int getFileDateTime(Handle h, std::uint16_t& date, std::uint16_t& time) {
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    struct stat st{};
    if (int e = lookAt(*f, FaultOp::DateTime, st)) return e;
    packDateTime(st.st_mtim.tv_sec, date, time);
    return 0;
}

namespace {

// mktime of a DOS date and time, the last answer kept: the files of a distribution
// mostly share their date, and every mktime looks at the time zone file again. The
// answer is kept for the same TZ only.
std::time_t localTime(std::tm& tm, std::uint16_t date, std::uint16_t time) {
    static std::uint32_t lastStamp = 0;
    static std::time_t lastTime = 0;
    static std::string lastZone;
    const char* zone = std::getenv("TZ");
    std::uint32_t stamp = static_cast<std::uint32_t>(date) << 16 | time;
    if (stamp != 0 && stamp == lastStamp && lastZone == (zone ? zone : "\x01")) return lastTime;
    lastTime = std::mktime(&tm);
    lastStamp = stamp;
    lastZone = zone ? zone : "\x01";  // (no TZ at all is not an empty one)
    return lastTime;
}

}  // namespace

int setFileDateTime(Handle h, std::uint16_t date, std::uint16_t time) {
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    int fault = takeFault(FaultOp::DateTime, dosOf(*f));
    std::tm tm{};
    tm.tm_year = 80 + (date >> 9);
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    tm.tm_isdst = -1;
    timespec mtime{localTime(tm, date, time), 0};
    timespec times[2] = {{0, UTIME_OMIT}, mtime};
    Outcome o = guarded(fault, f->drive, true, [&] { return ::futimens(f->fd, times) != 0 ? errno : 0; });
    if (o.error) return o.error;
    f->timeSet = true;
    f->written = false;
    f->mtime = mtime;
    return 0;
}

int fileStatus(Handle h, FileStatus& status) {
    status = FileStatus{};
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    struct stat st{};
    if (int e = lookAt(*f, FaultOp::Seek, st)) return e;
    if (!S_ISREG(st.st_mode)) {
        status.device = true;
        return 0;
    }
    if (st.st_size > kLastPosition) return kFileTooLarge;
    status.size = static_cast<std::uint32_t>(st.st_size);
    packDateTime(st.st_mtim.tv_sec, status.date, status.time);
    status.attributes = storedAttributes(f->fd);
    if (!writable(st.st_mode)) status.attributes |= kReadOnly;
    status.executeBits = st.st_mode & 0111;
    return 0;
}

int setExecuteBits(Handle to, std::uint32_t executeBits) {
    OpenFile* t = fileOf(to);
    if (!t) return kInvalidHandle;
    executeBits &= 0111;
    // A file created new has none: nothing to look at or change.
    if (t->fresh && executeBits == 0) return 0;
    struct stat ts{};
    if (::fstat(t->fd, &ts) != 0 || !S_ISREG(ts.st_mode)) return 0;  // nothing to carry
    mode_t mode = (ts.st_mode & 07666) | executeBits;
    if (mode == (ts.st_mode & 07777)) return 0;
    int fault = takeFault(FaultOp::Attributes, dosOf(*t));
    t->fresh = false;
    return guarded(fault, t->drive, true, [&] { return ::fchmod(t->fd, mode) != 0 ? errno : 0; }).error;
}

int getFileAttributes(std::string_view dosPath, std::uint8_t& attributes) {
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r)) return e;
    int fault = takeFault(FaultOp::Attributes, r.dos);
    if (!r.exists && !fault) return missing(r);
    // The lookup has looked at the file already: only a pretended failure comes here.
    Outcome o = guarded(fault, r.drive, false, [] { return 0; });
    if (o.error) return o.error == kFileNotFound ? missing(r) : o.error;
    if (o.ignored) return missing(r);
    attributes = storedAttributes(r.host.c_str());
    if (S_ISDIR(r.mode)) attributes |= kDirectory;
    if (!writable(r.mode)) attributes |= kReadOnly;
    return 0;
}

int setFileAttributes(std::string_view dosPath, std::uint8_t attributes) {
    if (attributes & (kVolume | kDirectory | 0xC0)) return kAccessDenied;
    ResolvedPath r;
    if (int e = resolvePath(dosPath, r, true)) return e;
    int fault = takeFault(FaultOp::Attributes, r.dos);
    if (!r.exists) return missing(r);
    return applyAttributes({r.host.c_str(), -1}, r.drive, fault, r.mode & 07777, attributes);
}

int setFileAttributes(Handle h, std::uint8_t attributes) {
    if (attributes & (kVolume | kDirectory | 0xC0)) return kAccessDenied;
    OpenFile* f = fileOf(h);
    if (!f) return kInvalidHandle;
    int fault = takeFault(FaultOp::Attributes, dosOf(*f));
    struct stat st{};
    if (::fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) return kAccessDenied;
    f->fresh = false;
    return applyAttributes({nullptr, f->fd}, f->drive, fault, st.st_mode & 07777, attributes);
}

}  // namespace merida::dos
