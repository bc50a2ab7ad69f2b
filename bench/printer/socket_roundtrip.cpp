// The bare transport a page through the vector stands beside.
//
//   socket_roundtrip serve PATH               echo server: answers every request with 18
//                                             bytes, the replies of the requests that are
//                                             here together in one write, as the drivers do
//   socket_roundtrip call PATH WIDTH BANDS    the call sequence of one page (4, 5, 1,
//                                             BANDS x (6, 2 with WIDTH bytes), 3), each
//                                             waiting for its reply
//   socket_roundtrip stream PATH WIDTH BANDS  the same, 4 and 5 waiting, the rest sent
//                                             ahead of the replies from a second thread
//   socket_roundtrip record PATH VECTOR FILE  takes one caller on PATH, passes its bytes
//                                             to the driver's socket VECTOR and back, and
//                                             keeps the caller's bytes in FILE
//   socket_roundtrip replay VECTOR FILE       sends the bytes of FILE to the driver over
//                                             one connection in one write and reads the
//                                             replies in large pieces
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool full(int fd, void* p, std::size_t n, bool reading) {
    auto* b = static_cast<char*>(p);
    while (n) {
        ssize_t k = reading ? read(fd, b, n) : write(fd, b, n);
        if (k <= 0) return false;
        b += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

sockaddr_un address(const char* path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path, sizeof a.sun_path - 1);
    return a;
}

int listenOn(const char* path) {
    unlink(path);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a = address(path);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0) return -1;
    return s;
}

int connectTo(const char* path) {
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a = address(path);
    return connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? s : -1;
}

std::uint32_t announced(const unsigned char* head) {
    return head[18] | head[19] << 8 | head[20] << 16 | static_cast<std::uint32_t>(head[21]) << 24;
}

int serve(const char* path) {
    int s = listenOn(path);
    if (s < 0) return 1;
    static unsigned char in[2 * (22 + 65535)];
    static unsigned char out[18 * 1024];
    for (;;) {
        int c = accept(s, nullptr, nullptr);
        std::size_t start = 0, end = 0, replies = 0;
        for (;;) {
            while (end - start >= 22 && end - start >= 22 + announced(in + start) && replies < sizeof out) {
                std::memcpy(out + replies, in + start, 18);
                replies += 18;
                start += 22 + announced(in + start);
            }
            if (replies && !full(c, out, replies, false)) break;
            replies = 0;
            std::memmove(in, in + start, end - start);
            end -= start;
            start = 0;
            ssize_t k = read(c, in + end, sizeof in - end);
            if (k <= 0) break;
            end += static_cast<std::size_t>(k);
        }
        close(c);
    }
}

int call(const char* path, int width, int bands, bool ahead) {
    int s = connectTo(path);
    if (s < 0) return 1;
    std::vector<char> request(22 + static_cast<std::size_t>(width), 0);
    auto put = [&](std::uint32_t n) {
        std::memcpy(&request[18], &n, 4);
        return full(s, request.data(), 22 + n, false);
    };
    auto get = [&] {
        char reply[18];
        return full(s, reply, sizeof reply, true);
    };
    auto once = [&](std::uint32_t n) { return put(n) && get(); };
    bool ok = once(0) && once(0);
    if (ahead) {
        std::thread sender([&] {
            bool sent = put(0);
            for (int b = 0; sent && b < bands; ++b) sent = put(0) && put(static_cast<std::uint32_t>(width));
            if (sent) put(0);
        });
        for (int k = 0; ok && k < 2 + 2 * bands; ++k) ok = get();
        sender.join();
        return ok ? 0 : 1;
    }
    ok = ok && once(0);
    for (int b = 0; ok && b < bands; ++b) ok = once(0) && once(static_cast<std::uint32_t>(width));
    ok = ok && once(0);
    return ok ? 0 : 1;
}

int record(const char* path, const char* vector, const char* file) {
    int s = listenOn(path);
    int caller = s < 0 ? -1 : accept(s, nullptr, nullptr);
    int driver = caller < 0 ? -1 : connectTo(vector);
    if (driver < 0) return 1;
    std::ofstream keep(file, std::ios::binary);
    static char buf[65536];
    pollfd p[2] = {{caller, POLLIN, 0}, {driver, POLLIN, 0}};
    for (;;) {
        if (poll(p, 2, -1) < 0) return 1;
        for (int k = 0; k < 2; ++k) {
            if (!p[k].revents) continue;
            ssize_t n = read(p[k].fd, buf, sizeof buf);
            if (n <= 0) return keep ? 0 : 1;  // one side is done
            if (k == 0) keep.write(buf, n);
            if (!full(p[1 - k].fd, buf, static_cast<std::size_t>(n), false)) return 1;
        }
    }
}

int replay(const char* vector, const char* file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return 1;
    std::size_t calls = 0;
    for (std::size_t at = 0; at + 22 <= bytes.size(); at += 22 + announced(bytes.data() + at)) ++calls;
    int s = connectTo(vector);
    unsigned char greeting[4];
    if (s < 0 || !full(s, greeting, sizeof greeting, true)) return 1;
    std::thread sender([&] { full(s, bytes.data(), bytes.size(), false); });
    static unsigned char replies[18 * 1024];
    std::size_t got = 0;
    while (got < 18 * calls) {
        ssize_t n = read(s, replies, sizeof replies);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    sender.join();
    return got == 18 * calls ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view mode = argc > 1 ? argv[1] : "";
    if (argc == 3 && mode == "serve") return serve(argv[2]);
    if (argc == 5 && mode == "record") return record(argv[2], argv[3], argv[4]);
    if (argc == 4 && mode == "replay") return replay(argv[2], argv[3]);
    if (argc == 5 && (mode == "stream" || mode == "call"))
        return call(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), mode == "stream");
    std::fprintf(stderr,
                 "usage: socket_roundtrip serve PATH | call|stream PATH WIDTH BANDS | record PATH VECTOR FILE | "
                 "replay VECTOR FILE\n");
    return 2;
}
