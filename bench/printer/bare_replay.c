/* The plainest client of a driver's vector, the anchor of int86's batch modes: plain C,
 * one process, no thread, no C++ runtime. It reads a file of the bytes int86 sent
 * (recorded by `socket_roundtrip record`), connects to the vector, takes the greeting,
 * then writes the bytes and reads the replies (18 bytes a call) as the socket takes
 * and gives them, in one poll loop.
 * Usage: bare_replay VECTOR FILE */
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: bare_replay VECTOR FILE\n", stderr);
        return 2;
    }
    int f = open(argv[2], O_RDONLY);
    struct stat st;
    if (f < 0 || fstat(f, &st) != 0) return 1;
    size_t size = (size_t)st.st_size, have = 0;
    unsigned char* bytes = malloc(size ? size : 1);
    while (bytes && have < size) {
        ssize_t k = read(f, bytes + have, size - have);
        if (k <= 0) return 1;
        have += (size_t)k;
    }
    close(f);
    /* every call: a 22-byte head whose last four bytes announce the data after it */
    size_t calls = 0;
    for (size_t at = 0; at + 22 <= size; ++calls) {
        const unsigned char* h = bytes + at + 18;
        at += 22 + (h[0] | h[1] << 8 | h[2] << 16 | (size_t)h[3] << 24);
    }
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un a;
    memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    strncpy(a.sun_path, argv[1], sizeof a.sun_path - 1);
    if (s < 0 || connect(s, (struct sockaddr*)&a, sizeof a) != 0) return 1;
    unsigned char greeting[4];
    for (size_t got = 0; got < sizeof greeting;) {
        ssize_t k = read(s, greeting + got, sizeof greeting - got);
        if (k <= 0) return 1;
        got += (size_t)k;
    }
    fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
    static unsigned char replies[18 * 1024];
    size_t sent = 0, got = 0;
    while (got < 18 * calls) {
        struct pollfd p = {s, (short)(POLLIN | (sent < size ? POLLOUT : 0)), 0};
        if (poll(&p, 1, -1) < 0) return 1;
        if (p.revents & POLLIN) {
            ssize_t k = read(s, replies, sizeof replies);
            if (k <= 0) return 1;
            got += (size_t)k;
        } else if (p.revents & POLLOUT) {
            ssize_t k = write(s, bytes + sent, size - sent);
            if (k < 0) return 1;
            sent += (size_t)k;
        } else {
            return 1;
        }
    }
    return got == 18 * calls ? 0 : 1;
}
