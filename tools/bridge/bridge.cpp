// bridge: the host's end of the serial line of DOS programs in DOSBox. DOSBox connects
// its COM1 to us (serial1=nullmodem server:127.0.0.1 port:N transparent:1); the
// resident DOS forwarder sends the calls of its vector as frames (tools/bridge/line.h).
// For a forwarder's start the bridge checks its command line as the Linux driver of
// that DOS name would and starts that driver (or finds it resident); then it relays
// every call to the driver on the vector and sends the replies back. For the DOS
// unloader it ends the PC's drivers with entlade.
//
//   bridge [--port N] [--port-file FILE] [--drivers DIR]
//
// It listens on 127.0.0.1 port N (0, the default: a free port, which it writes into
// FILE and names on standard error). The drivers are the programs of DIR (default: the
// folder of the Linux programs, tools/linux_programs.h) named as in the table of
// driver programs. Several connections at once, each with its own connection to each
// driver it calls; a connection that breaks the protocol or drops ends with a message
// and harms nothing else. Ends on SIGTERM or SIGINT; the drivers it started stay resident.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "drivers/programs.h"
#include "platform/dos/files.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/resident.h"
#include "platform/dos/settings.h"
#include "platform/text/cp437.h"
#include "tools/bridge/line.h"
#include "tools/linux_programs.h"

namespace {

using merida::bridge::Frame;
using merida::bridge::FrameReader;
using merida::dos::RegisterFrame;
using merida::driver::DriverTable;
namespace bridge = merida::bridge;

std::string gPc;          // the PC folder
std::string gDrivers;     // the folder of the driver programs
std::mutex gSay;          // one message line at a time
std::mutex gStart;        // one driver start at a time

void say(const std::string& utf8) {
    std::lock_guard<std::mutex> guard(gSay);
    std::fprintf(stderr, "bridge: %s\n", utf8.c_str());
}

// A frame's text for DOS: CP437, lines ended by CR LF.
std::string forDos(std::string_view utf8) {
    std::string out;
    for (char c : merida::text::fromUtf8(utf8)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string hex2(unsigned v) {
    char t[4];
    std::snprintf(t, sizeof t, "%02X", v & 0xFF);
    return t;
}

// ---------------------------------------------------------------- starting drivers

const DriverTable* programForDosName(std::string_view path) {
    std::size_t slash = path.find_last_of("\\/:");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name) c = merida::text::asciiUpper(c);
    for (const DriverTable& d : merida::driver::kPrograms)
        if (d.dosName == name) return &d;
    return nullptr;
}

std::vector<std::string> words(std::string_view tail) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < tail.size()) {
        while (at < tail.size() && (tail[at] == ' ' || tail[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < tail.size() && tail[end] != ' ' && tail[end] != '\t' && tail[end] != '\r') ++end;
        if (end > at) out.emplace_back(tail.substr(at, end - at));
        at = end;
        if (at < tail.size() && tail[at] == '\r') break;
    }
    return out;
}

// Runs a program of the drivers' folder (a driver, entlade) with the parameters: what
// it printed (a driver's banner or its message); false with error set when it could
// not be run or failed.
bool runProgram(std::string_view name, const std::vector<std::string>& params, std::string& out,
                std::string& error) {
    std::string program = gDrivers + "/" + std::string(name);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        error = std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(pipeFds[1], 1);
        std::vector<char*> argv{program.data()};
        std::vector<std::string> copy = params;
        for (std::string& p : copy) argv.push_back(p.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        std::fprintf(stderr, "bridge: %s: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
    close(pipeFds[1]);
    // The driver's foreground process ends after its banner; its resident child lets
    // go of the pipe. Ten seconds are more than any start takes.
    pollfd p{pipeFds[0], POLLIN, 0};
    char buf[4096];
    bool ended = false;
    while (poll(&p, 1, 10000) > 0) {
        ssize_t got = read(pipeFds[0], buf, sizeof buf);
        if (got <= 0) {
            ended = true;
            break;
        }
        out.append(buf, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program + (ended ? " endete mit einem Fehler" : " antwortete nicht");
        return false;
    }
    return true;
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = merida::text::asciiUpper(c);
    return u;
}

// The answer to a start frame.
std::string answerStart(const Frame& f, const std::string& who) {
    const DriverTable* d = programForDosName(f.name);
    if (!d) {
        say(who + ": kein Linux-Treiber zum DOS-Programm " + merida::text::toUtf8(f.name));
        // the name is CP437 as DOS wrote it
        return bridge::encodeStartAnswer(bridge::kEnd, 0, 0, "Zu " + f.name + " gibt es keinen Linux-Treiber.\r\n");
    }
    std::uint8_t family = d->kind == merida::driver::DriverKind::Printer ? bridge::kPrinterFamily
                                                                         : bridge::kPlotterFamily;
    std::vector<std::string> params = words(f.tail);
    std::vector<const char*> argv;
    for (const std::string& p : params) argv.push_back(p.c_str());
    merida::driver::StartResult r =
        merida::driver::parseCommandLine(*d, static_cast<int>(argv.size()), argv.data());
    if (!r.ok) {
        std::string text = r.message.empty() ? "" : r.message + "\r\n";  // already CP437
        return bridge::encodeStartAnswer(bridge::kEnd, r.settings.vectorNumber, family, text);
    }
    std::uint8_t vector = r.settings.vectorNumber;
    if (f.mode == bridge::kCheckOnly) return bridge::encodeStartAnswer(bridge::kGoOn, vector, family, "");

    // Hook the vector on the host: the driver of these parameters serves it, found or
    // started. One start at a time, so two DOS programs never start two drivers.
    std::lock_guard<std::mutex> guard(gStart);
    auto ours = [&](merida::dos::Resident& res) {
        return merida::dos::residentOn(gPc, vector, res) && res.program == upper(d->name) &&
               res.channel == r.settings.channel();
    };
    merida::dos::Resident res;
    std::string banner;
    if (ours(res)) {
        say(who + ": " + upper(d->name) + " auf Interrupt " + hex2(vector) + "H ist schon geladen");
    } else if (merida::dos::residentOn(gPc, vector, res)) {
        say(who + ": Interrupt " + hex2(vector) + "H ist belegt: " + merida::dos::residentText(res));
        return bridge::encodeStartAnswer(
            bridge::kEnd, vector, family,
            forDos("Interrupt " + hex2(vector) + "H ist auf dem Linux-Rechner belegt: " +
                   merida::dos::residentText(res) + "\n"));
    } else {
        std::string out, error;
        if (!runProgram(d->name, params, out, error)) {
            say(who + ": " + error);
            return bridge::encodeStartAnswer(bridge::kEnd, vector, family, forDos(out + error + "\n"));
        }
        if (!ours(res)) {
            say(who + ": " + upper(d->name) + " ist nicht geladen");
            return bridge::encodeStartAnswer(bridge::kEnd, vector, family, forDos(out));
        }
        banner = forDos(out);
        say(who + ": " + merida::dos::residentText(res) + " geladen");
    }
    if (banner.empty())
        for (const std::string& line : merida::driver::bannerLines(*d, r.settings)) banner += line + "\r\n";
    return bridge::encodeStartAnswer(bridge::kGoOn, vector, family, banner);
}

// ---------------------------------------------------------------- relaying calls

class Connection;

// One vector's driver as one connection calls it: the calls go out as they come (the
// serial line is far slower than the driver), a second thread reads the replies in
// order and sends those a DOS program waits for back to it.
struct Link {
    std::uint8_t vector = 0;
    merida::dos::InterruptLine line;
    std::mutex m;
    std::condition_variable cv;
    struct Pending {
        bool wanted;
        RegisterFrame regs;
    };
    std::deque<Pending> pending;  // sent, reply not yet read
    bool stop = false;
    bool broken = false;          // the receiver gave up; the line must be opened again
    bool open = false;
    bool toldMissing = false;     // the message that the driver is missing was given
    std::thread receiver;
};

class Connection {
public:
    Connection(int fd, std::string who) : fd_(fd), who_(std::move(who)) {}
    void serve();

private:
    void handle(const Frame& f);
    void call(const Frame& f);
    bool ensureOpen(Link& l);
    void receive(Link& l);
    void reply(std::uint8_t vector, const RegisterFrame& r);
    void write(const std::string& bytes);
    void closeLinks();
    void end();

    int fd_;
    std::string who_;
    std::mutex writeLock_;
    std::map<std::uint8_t, std::unique_ptr<Link>> links_;
};

void Connection::write(const std::string& bytes) {
    std::lock_guard<std::mutex> guard(writeLock_);
    std::size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the reader sees the end
        at += static_cast<std::size_t>(n);
    }
}

void Connection::reply(std::uint8_t vector, const RegisterFrame& r) { write(bridge::encodeReply(vector, r.cx, r.dx)); }

// The receiving half of a link: the replies in the order of the calls.
void Connection::receive(Link& l) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(l.m);
            l.cv.wait(lock, [&] { return l.stop || !l.pending.empty(); });
            if (l.stop) return;
        }
        RegisterFrame r;
        std::string error;
        bool ok = l.line.receive(r, error);
        std::unique_lock<std::mutex> lock(l.m);
        if (!ok) {
            if (!l.stop) say(who_ + ": Interrupt " + hex2(l.vector) + "H: " + error);
            // The DOS program waiting for a reply gets its registers back unchanged.
            for (const Link::Pending& p : l.pending)
                if (p.wanted) reply(l.vector, p.regs);
            l.pending.clear();
            l.broken = true;
            return;
        }
        Link::Pending p = l.pending.front();
        l.pending.pop_front();
        lock.unlock();
        if (p.wanted) reply(l.vector, r);
    }
}

bool Connection::ensureOpen(Link& l) {
    if (l.open && !l.broken) return true;
    if (l.receiver.joinable()) {
        {
            std::lock_guard<std::mutex> guard(l.m);
            l.stop = true;
        }
        l.cv.notify_all();
        l.line.close();
        l.receiver.join();
    }
    l.line.close();
    l.stop = l.broken = l.open = false;
    std::string error;
    if (!l.line.open(gPc, l.vector, error)) {
        if (!l.toldMissing) say(who_ + ": " + error);
        l.toldMissing = true;
        return false;
    }
    l.toldMissing = false;
    l.open = true;
    l.receiver = std::thread([this, &l] { receive(l); });
    return true;
}

void Connection::call(const Frame& f) {
    std::unique_ptr<Link>& slot = links_[f.vector];
    if (!slot) {
        slot = std::make_unique<Link>();
        slot->vector = f.vector;
    }
    Link& l = *slot;
    bool wanted = f.kind == bridge::kCallWithReply;
    if (!ensureOpen(l)) {
        if (wanted) reply(f.vector, f.regs);
        return;
    }
    std::string error;
    std::lock_guard<std::mutex> guard(l.m);
    if (!l.line.send(f.regs, f.data.data(), f.data.size(), error)) {
        say(who_ + ": Interrupt " + hex2(f.vector) + "H: " + error);
        l.broken = true;
        if (wanted) reply(f.vector, f.regs);
        return;
    }
    l.pending.push_back({wanted, f.regs});
    l.cv.notify_all();
}

void Connection::handle(const Frame& f) {
    if (f.kind == bridge::kStart) {
        write(answerStart(f, who_));
    } else if (f.kind == bridge::kUnload) {
        // The DOS unloader has unhooked its forwarders: the drivers of the PC end, as
        // entlade ends them on this host. This connection's links to them go first.
        closeLinks();
        std::string out, error;
        std::lock_guard<std::mutex> guard(gStart);
        if (!runProgram("entlade", {}, out, error)) say(who_ + ": " + error);
        else say(who_ + ": die Treiber des PCs sind entladen");
        write(bridge::encodeStartAnswer(bridge::kGoOn, 0, 0, forDos(out)));
    } else {
        call(f);
    }
}

void Connection::closeLinks() {
    for (auto& [vector, l] : links_) {
        {
            std::lock_guard<std::mutex> guard(l->m);
            l->stop = true;
        }
        l->cv.notify_all();
        l->line.close();
        if (l->receiver.joinable()) l->receiver.join();
    }
    links_.clear();
}

void Connection::end() {
    closeLinks();
    close(fd_);
}

// A frame begun must be complete within this time; the DOS side sends a whole frame
// at once, and the longest (64 KiB of data, none of it zero) takes 6 s at 115200 baud.
constexpr int kFrameMs = 10000;

void Connection::serve() {
    say(who_ + ": verbunden");
    FrameReader reader;
    std::uint8_t buf[4096];
    std::size_t bytes = 0, frames = 0;  // read from the line
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        int ready = poll(&p, 1, reader.inFrame() ? kFrameMs : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            say(who_ + ": Rahmen unvollständig, Verbindung beendet");
            break;
        }
        ssize_t got = read(fd_, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            say(who_ + (reader.inFrame() ? ": Verbindung mitten im Rahmen getrennt" : ": Verbindung getrennt") + " (" +
                std::to_string(bytes) + " Bytes in " + std::to_string(frames) + " Rahmen)");
            break;
        }
        bytes += static_cast<std::size_t>(got);
        bool broken = false;
        for (ssize_t k = 0; k < got && !broken; ++k) {
            switch (reader.push(buf[k])) {
            case FrameReader::Result::More:
                break;
            case FrameReader::Result::Frame:
                ++frames;
                handle(reader.frame());
                break;
            case FrameReader::Result::Garbage:
                say(who_ + ": " + reader.error() + ", Verbindung beendet");
                broken = true;
                break;
            }
        }
        if (broken) break;
    }
    end();
}

// ---------------------------------------------------------------- main

int usage() {
    std::fprintf(stderr, "Aufruf: bridge [--port N] [--port-file DATEI] [--drivers VERZEICHNIS]\n");
    return 2;
}

void writePortFile(const std::string& path, unsigned port) {
    std::string tmp = path + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "%u\n", port);
        std::fclose(f);
        std::rename(tmp.c_str(), path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    merida::dos::ignoreFileSizeSignal();
    merida::dos::loadSettings();
    signal(SIGPIPE, SIG_IGN);
    unsigned port = 0;
    std::string portFile;
    gDrivers = merida::tools::linuxProgramsFolder();
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (k + 1 >= argc) return usage();
        if (a == "--port") port = static_cast<unsigned>(std::atoi(argv[++k]));
        else if (a == "--port-file") portFile = argv[++k];
        else if (a == "--drivers") gDrivers = argv[++k];
        else return usage();
    }
    std::string error;
    gPc = merida::dos::pcFolder(error);
    if (gPc.empty()) {
        say("MERIDA_PC: " + error);
        return 1;
    }
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener, 16) != 0) {
        say("Port " + std::to_string(port) + ": " + std::strerror(errno));
        return 1;
    }
    socklen_t len = sizeof at;
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len);
    port = ntohs(at.sin_port);
    if (!portFile.empty()) writePortFile(portFile, port);
    say("wartet auf DOSBox an 127.0.0.1:" + std::to_string(port));
    int number = 0;
    for (;;) {
        sockaddr_in peer{};
        socklen_t peerLen = sizeof peer;
        int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peerLen, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            say(std::string("accept: ") + std::strerror(errno));
            continue;
        }
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::string who = "Verbindung " + std::to_string(++number);
        std::thread([fd, who] {
            Connection c(fd, who);
            c.serve();
        }).detach();
    }
}
