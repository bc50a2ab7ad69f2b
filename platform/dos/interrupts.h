// Software interrupts between processes of the emulated PC. A hooked vector is a
// Unix-domain socket $MERIDA_PC/vectors/XX; the resident driver accepts on it, a
// caller connects and makes calls that carry the nine registers and the bytes at
// DS:SI. Testing and hooking a vector is one step under the vector's lock, so two
// drivers started at once never both win it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace merida::dos {

// The caller's registers as the interrupt entry saves them.
struct RegisterFrame {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0, bp = 0;
    friend bool operator==(const RegisterFrame&, const RegisterFrame&) = default;
};

// The most a call can carry at DS:SI (CX is 16 bits).
inline constexpr std::size_t kMaxCallBytes = 65535;

// The folder of the PC's shared state (the setting PC, by default $XDG_RUNTIME_DIR/merida-pc,
// else /tmp/merida-pc-<uid>), created 0700. Refused (empty result, error set) when another
// user owns it or group or others may write to it; the error then begins with where
// the setting comes from (settingSource).
std::string pcFolder(std::string& error);

// The socket path of a vector inside the PC folder.
std::string vectorPath(const std::string& pc, std::uint8_t vector);

enum class HookResult { Hooked, InUse, Failed };

// A vector this process has hooked: its socket, bound but not yet listening, and the
// vector's lock, held until the resident process listens (so that the owner a caller
// sees is the resident process itself).
struct HookedVector {
    int listenFd = -1;
    int lockFd = -1;
    std::uint8_t vector = 0;
    std::string path;
};

// Get-and-set vector as one step: in use when a live driver accepts on the socket
// (a socket nobody listens on is stale and replaced). `between` runs after the test
// and before the hook, still under the lock; it may be null.
HookResult hookVector(const std::string& pc, std::uint8_t vector, void (*between)(void*),
                      void* context, HookedVector& out, std::string& error);

// Terminate and stay resident: the foreground process exits 0 once the detached child
// listens on the vector and has let go of the output (it keeps standard output only
// when that is a terminal). Returns in the child only.
void stayResident(HookedVector& hooked);

// The handler of the resident side: one call with its registers and the caller's bytes.
using CallHandler = void (*)(RegisterFrame& regs, const std::uint8_t* data, std::size_t size);

// What the resident side needs to know of its driver besides the handler; each may be
// null. beforeReply runs before replies leave: the call's output must have reached its
// device by the time the caller sees the call return. jobOpen says whether a page or a
// drawing is open (begun and not yet ended). connectionEnded runs when a caller's
// connection is over, whatever the reason.
struct ServeHooks {
    void (*beforeReply)() = nullptr;
    bool (*jobOpen)() = nullptr;
    void (*connectionEnded)() = nullptr;
};

// The rules for callers. One caller at a time: a second caller's connection waits
// until the first one's is over, so the calls of one page or drawing are never mixed
// with another caller's. And no caller can hold the driver against the others:
// - a request must be complete within kRequestMs of its first byte (else dropped);
// - while another caller waits, a connection idle between jobs (no page or drawing
//   open) for kYieldMs is closed with a yield notice; the caller's side connects again
//   on its next call, unnoticed, and queues behind the other caller;
// - while another caller waits, a connection idle in the middle of a job for the hold
//   limit is dropped (that caller's job is lost, its next call fails);
// - replies a caller does not take within the hold limit drop its connection.
// The hold limit is serveVector's holdMs (the drivers give the setting CALLER_HOLD, settings.h).
inline constexpr int kRequestMs = 2000;
inline constexpr int kYieldMs = 250;
// How long a caller waits by default to be served before it reports the driver busy.
inline constexpr int kDefaultWaitMs = 30000;

// Serves the hooked vector until the process is told to end (SIGTERM), by the rules
// above with the hold limit holdMs; only callers of our own user; a malformed request
// drops its connection.
[[noreturn]] void serveVector(HookedVector& hooked, CallHandler handler, const ServeHooks& hooks, int holdMs);

// The caller's side: a connection to a vector, kept for any number of calls. When the
// driver closes it between jobs to serve another caller (the yield notice), the line
// connects again and sends the calls that had no reply yet once more (the driver had
// not taken them), so the caller does not notice.
class InterruptLine {
public:
    InterruptLine() = default;
    InterruptLine(const InterruptLine&) = delete;
    InterruptLine& operator=(const InterruptLine&) = delete;
    ~InterruptLine();

    // Connects to the driver on the vector and waits up to waitMs until the driver
    // takes the connection (it serves one caller at a time). False (error set) when the
    // vector is free, or the driver stayed busy ("Der Treiber ... ist belegt").
    bool open(const std::string& pc, std::uint8_t vector, std::string& error, int waitMs = kDefaultWaitMs);
    // One call: sends the registers and the bytes, waits for the registers back.
    bool call(RegisterFrame& regs, const void* data, std::size_t size, std::string& error);
    // The two halves of a call, for a caller that sends its next calls before the
    // replies of the earlier ones are read (the driver still serves them one after
    // another, and replies in order). Send and receive may run in two threads. With
    // gather, send keeps the request until more have come together (or flush), so a
    // run of calls goes out in a few large writes; a reply waited for must have gone
    // out first.
    bool send(const RegisterFrame& regs, const void* data, std::size_t size, std::string& error,
              bool gather = false);
    bool flush(std::string& error);
    bool receive(RegisterFrame& regs, std::string& error);
    void close();

private:
    bool connect(std::string& error);
    bool resend(std::string& error);
    bool writeOut(std::string& error);
    void settle();

    std::atomic<int> fd_{-1};
    std::string path_;
    std::uint8_t vector_ = 0;
    int waitMs_ = kDefaultWaitMs;
    std::mutex lock_;  // sending, and changing fd_
    // The requests without a reply yet, one after another as they go on the wire: the
    // first answered_ bytes have their replies (they are dropped now and then), the
    // first written_ bytes are on the wire. Only the sending side (lock_) touches it;
    // the receiving side only counts the replies that came, and the sending side turns
    // that count into answered_ when it next looks (settle).
    std::vector<std::uint8_t> unanswered_;
    std::size_t answered_ = 0;
    std::size_t written_ = 0;
    std::atomic<std::size_t> replies_{0};  // replies received
    std::size_t settled_ = 0;              // of them, counted in answered_
    // Replies as they come, read in large pieces (receiving side only).
    std::uint8_t replyBytes_[18 * 1024];
    std::size_t replyStart_ = 0, replyEnd_ = 0;
};

// The process id of the driver serving a vector, or -1 when the vector is free.
int vectorOwner(const std::string& pc, std::uint8_t vector);

}  // namespace merida::dos
