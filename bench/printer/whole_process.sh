#!/usr/bin/env bash
# Whole-process timing of a full pcl300 page through the vector, beside the same
# round trips over a bare Unix socket and beside the CUPS raster filters a user would
# pick instead (the CUPS raster page is made once with Ghostscript's cups device).
# The anchor of int86's batch modes is the plainest client, bare_replay (plain C, one
# thread), that replays over one connection to the same driver the very bytes int86
# sent (recorded once through a pass-through socket): a pcl300 page, a pin24a page and
# a drawing of 100 000 plotter commands. socket_roundtrip's replay (C++, a sending
# thread) is timed beside it.
# Also reports the resident memory of a loaded driver beside that of sleep.
# Usage: bench/printer/whole_process.sh [build-dir]
set -euo pipefail
bin=$(realpath "${1:-build}")/bin
work=$(mktemp -d)
trap 'MERIDA_PC=$work/pc "$bin/entlade"; kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export MERIDA_PC=$work/pc MERIDA_LPT1=/dev/null

python3 "$(dirname "$0")/random_page.py" "$work/page.pbm"

"$bin/pcl300" LPT1 79 >/dev/null
"$bin/socket_roundtrip" serve "$work/bare.sock" &
sleep 0.2

ppdc -d "$work/ppd" /usr/share/cups/drv/sample.drv >/dev/null 2>&1
pnmtops -dpi 300 -nocenter "$work/page.pbm" 2>/dev/null >"$work/page.ps"
gs -q -dNOPAUSE -dBATCH -sDEVICE=cups -r300 -g2408x3392 -dcupsColorSpace=3 -dcupsBitsPerColor=1 \
   -sOutputFile="$work/page300.ras" "$work/page.ps" >/dev/null 2>&1
gs -q -dNOPAUSE -dBATCH -sDEVICE=cups -r180 -g2448x2040 -dcupsColorSpace=3 -dcupsBitsPerColor=1 \
   -sOutputFile="$work/page180.ras" "$work/page.ps" >/dev/null 2>&1
"$bin/pin24a" LPT1 7A >/dev/null
"$bin/hpgllj" LPT1 78 >/dev/null
python3 - "$work/plot.txt" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("i\n")
    for k in range(99998):
        f.write(f"{'ml'[k % 2]}{(k * 37) % 10000},{(k * 91) % 7000}\n")
    f.write("h\n")
PY

# The bytes int86 sends, recorded through a pass-through socket on a vector of its own.
mkdir -m 700 -p "$work/rec/vectors"
record() {  # VECTOR NAME INT86-ARGS...
  local v=$1 name=$2
  shift 2
  "$bin/socket_roundtrip" record "$work/rec/vectors/$v" "$MERIDA_PC/vectors/$v" "$work/$name.bytes" &
  local proxy=$!
  sleep 0.2
  MERIDA_PC=$work/rec "$bin/int86" "$v" "$@" >/dev/null
  wait $proxy
}
record 79 pcl300 --print "$work/page.pbm"
record 7A pin24a --print "$work/page.pbm"
record 78 plot --plot "$work/plot.txt"

# Timed side by side by bench/rounds.py in six rounds of five runs each, the medians
# taken over all thirty runs of each command.
names=("pcl300 page through vector 79h, each call waiting"
       "bare socket, same 851 round trips, each waiting"
       "pcl300 page through vector 79h, calls sent ahead"
       "bare socket, same 851 calls sent ahead"
       "CUPS rastertohp, same page"
       "pin24a page through vector 7Ah, calls sent ahead"
       "CUPS rastertoepson, same page"
       "pcl300 page, bare client replaying int86's bytes"
       "pin24a page, bare client replaying int86's bytes"
       "hpgllj drawing of 100000 commands through vector 78h"
       "hpgllj drawing, bare client replaying int86's bytes"
       "pcl300 page, bare C client replaying int86's bytes"
       "pin24a page, bare C client replaying int86's bytes"
       "hpgllj drawing, bare C client replaying int86's bytes")
commands=("$bin/int86 79 --print $work/page.pbm --strict"
          "$bin/socket_roundtrip call $work/bare.sock 2408 424"
          "$bin/int86 79 --print $work/page.pbm"
          "$bin/socket_roundtrip stream $work/bare.sock 2408 424"
          "env PPD=$work/ppd/laserjet.ppd /usr/lib/cups/filter/rastertohp 1 u t 1 '' $work/page300.ras"
          "$bin/int86 7A --print $work/page.pbm"
          "env PPD=$work/ppd/epson24.ppd /usr/lib/cups/filter/rastertoepson 1 u t 1 '' $work/page180.ras"
          "$bin/socket_roundtrip replay $MERIDA_PC/vectors/79 $work/pcl300.bytes"
          "$bin/socket_roundtrip replay $MERIDA_PC/vectors/7A $work/pin24a.bytes"
          "$bin/int86 78 --plot $work/plot.txt"
          "$bin/socket_roundtrip replay $MERIDA_PC/vectors/78 $work/plot.bytes"
          "$bin/bare_replay $MERIDA_PC/vectors/79 $work/pcl300.bytes"
          "$bin/bare_replay $MERIDA_PC/vectors/7A $work/pin24a.bytes"
          "$bin/bare_replay $MERIDA_PC/vectors/78 $work/plot.bytes")
pairs=()
for k in "${!names[@]}"; do pairs+=("${names[k]}" "${commands[k]}"); done
"$(dirname "$0")/../rounds.py" 6 5 "$work/rounds" "${pairs[@]}" >"$work/medians.json"
python3 - "$work/medians.json" "${names[@]}" <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
names = sys.argv[2:]
med = {k: m[k]["median"] * 1000 for k in names}
for k in names:
    print(f"{med[k]:8.2f} ms median  (min {m[k]['min']*1000:.2f}, max {m[k]['max']*1000:.2f}, {m[k]['runs']} runs)  {k}")
def ratio(a, b):
    print(f"ratio {med[names[a]] / med[names[b]]:.2f}  {names[a]}  /  {names[b]}")
ratio(0, 1); ratio(2, 3); ratio(2, 4); ratio(5, 6)
ratio(2, 11); ratio(5, 12); ratio(9, 13)
ratio(7, 11); ratio(8, 12); ratio(10, 13)
PY

pid=$(python3 -c "import socket,struct,sys; s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); print(struct.unpack('3i', s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0])" "$MERIDA_PC/vectors/79")
sleep 30 & spid=$!
echo
echo "resident memory: pcl300 $(grep VmRSS /proc/$pid/status | awk '{print $2}') kB, sleep $(grep VmRSS /proc/$spid/status | awk '{print $2}') kB"
kill $spid
