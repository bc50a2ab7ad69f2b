#!/usr/bin/env bash
# Whole-process time of druckbild drawing a file of 100 000 plotter commands (lines,
# circles, arcs, pens, line types, as hpglfile writes them) at 300 dpi, beside hp2xx
# on the same file, in interleaved rounds (bench/rounds.py); prints the medians.
# Usage: bench/plotter/druckbild_beside_hp2xx.sh [build-dir] [rounds] [runs]
set -euo pipefail
bin=$(realpath "${1:-build}")/bin
rounds=${2:-3} runs=${3:-5}
work=$(mktemp -d)
trap 'MERIDA_PC=$work/pc "$bin/entlade"; rm -rf "$work"' EXIT
export MERIDA_PC=$work/pc MERIDA_DRIVE_C=$work/c
mkdir -p "$work/c"
python3 - "$work/plot.txt" <<'PY'
import random, sys
g = random.Random(100000)
with open(sys.argv[1], "w") as f:
    f.write("dC:\\ZEICHNUNG\ni\n")
    for k in range(99997):
        x, y = g.randrange(400, 11400), g.randrange(400, 8000)
        c = k % 10
        if c < 5: f.write(f"{'ml'[k % 2]}{x},{y}\n")
        elif c == 5: f.write(f"k{x},{y},{g.randrange(20, 400)}\n")
        elif c == 6: f.write(f"b{x},{y},{g.randrange(20, 3000)},{g.randrange(0, 3600)},{g.randrange(0, 3600)}\n")
        elif c == 7: f.write(f"p {g.randrange(1, 9)}\n")
        elif c == 8: f.write(f"s{g.randrange(0, 8)}\n")
        else: f.write(f"l{x},{y}\n")
    f.write("h\n")
PY
"$bin/hpglfile" DATEI 78 >/dev/null
"$bin/int86" 78 --plot "$work/plot.txt" >/dev/null
file=$work/c/ZEICHNUNG.HP
echo "$(wc -c <"$file") bytes of HPGL from 100 000 commands" >&2
python3 "$(dirname "$0")/../rounds.py" "$rounds" "$runs" "$work/json" \
  "druckbild PNG" "$bin/druckbild $file -o $work/d.png" \
  "druckbild PDF" "$bin/druckbild $file -o $work/d.pdf" \
  "hp2xx PNG" "hp2xx -q -m png -d 300 -x 0 -X 11880 -y 0 -Y 8400 -w 297 -h 210 -f $work/h.png $file"
echo
