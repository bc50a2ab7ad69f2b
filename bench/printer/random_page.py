#!/usr/bin/env python3
# Writes the benchmarks' test page: a P4 bitmap of a full pcl300 page (2408 x 3392
# dots) with one dot in fifty black, the same page every time (seed 7).
# Usage: random_page.py OUT.pbm
import random, sys
W, H = 2408, 3392
random.seed(7)
rb = W // 8
rows = bytearray(rb * H)
for _ in range(W * H // 50):
    x, y = random.randrange(W), random.randrange(H)
    rows[y * rb + x // 8] |= 0x80 >> (x % 8)
open(sys.argv[1], "wb").write(b"P4\n%d %d\n" % (W, H) + rows)
