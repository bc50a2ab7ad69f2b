// The bare transport a page through the vector stands beside: the same number of
// request/reply round trips, of the same sizes, over a plain Unix socket.
//
//   socket_roundtrip serve PATH               echo server: reads each request, answers 18 bytes
//   socket_roundtrip call PATH WIDTH BANDS    the call sequence of one page (4, 5, 1,
//                                             BANDS x (6, 2 with WIDTH bytes), 3), each
//                                             waiting for its reply
//   socket_roundtrip stream PATH WIDTH BANDS  the same, 4 and 5 waiting, the rest sent
//                                             ahead of the replies from a second thread
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

int serve(const char* path) {
    unlink(path);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a = address(path);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 8) != 0) return 1;
    static char data[65536];
    for (;;) {
        int c = accept(s, nullptr, nullptr);
        unsigned char head[22];
        while (full(c, head, sizeof head, true)) {
            std::uint32_t n = head[18] | head[19] << 8 | head[20] << 16 | static_cast<std::uint32_t>(head[21]) << 24;
            if (n > sizeof data || !full(c, data, n, true) || !full(c, head, 18, false)) break;
        }
        close(c);
    }
}

int call(const char* path, int width, int bands, bool ahead) {
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a = address(path);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0) return serve(argv[2]);
    bool ahead = argc == 5 && std::strcmp(argv[1], "stream") == 0;
    if (argc == 5 && (ahead || std::strcmp(argv[1], "call") == 0))
        return call(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), ahead);
    std::fprintf(stderr, "usage: socket_roundtrip serve PATH | call|stream PATH WIDTH BANDS\n");
    return 2;
}
