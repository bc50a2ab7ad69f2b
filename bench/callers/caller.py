#!/usr/bin/env python3
"""A caller of a resident driver for the caller-rule measurements (caller_rules.sh).

  caller.py SOCKET hold       calls AX=5, then sits idle; at the driver's yield notice it
                              connects again and does the same, for ever
  caller.py SOCKET stop       calls AX=4 and AX=1 (a page begins), stops itself (SIGSTOP);
                              after SIGCONT it ends the page (AX=3) and prints what happened
  caller.py SOCKET drip       sends a request one byte every 0.3 s; prints the seconds from
                              the first byte until the driver closed the connection
"""
import os, signal, socket, struct, sys, time

GREETING = b"M40\x01"


def connect(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    assert s.recv(4, socket.MSG_WAITALL) == GREETING
    return s


def call(s, ax):
    s.sendall(struct.pack("<9HI", ax, 0, 0, 0, 0, 0, 0, 0, 0, 0))
    reply = s.recv(18, socket.MSG_WAITALL)
    return len(reply) == 18


def main():
    path, mode = sys.argv[1], sys.argv[2]
    if mode == "hold":
        while True:
            s = connect(path)
            call(s, 5)
            s.recv(1)  # the yield notice (or the end)
            s.close()
    elif mode == "stop":
        s = connect(path)
        call(s, 4)
        call(s, 1)
        print("page begun", flush=True)
        os.setpgid(0, 0)  # not hung up on should the starter's group be orphaned while stopped
        os.kill(os.getpid(), signal.SIGSTOP)
        try:
            ok = call(s, 3)
        except OSError:
            ok = False
        print("after SIGCONT: page end " + ("answered" if ok else "failed (connection dropped)"), flush=True)
    elif mode == "drip":
        s = connect(path)
        request = struct.pack("<9HI", 5, 0, 0, 0, 0, 0, 0, 0, 0, 0)
        start = time.monotonic()
        s.settimeout(0.3)
        for b in request:
            try:
                s.send(bytes([b]))
                if s.recv(1) == b"":
                    break
            except socket.timeout:
                continue
            except OSError:
                break
        print("%.2f" % (time.monotonic() - start), flush=True)


main()
