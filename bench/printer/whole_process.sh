#!/usr/bin/env bash
# Whole-process timing of a full pcl300 page through the vector, beside the same
# round trips over a bare Unix socket and beside the CUPS raster filters a user would
# pick instead (the CUPS raster page is made once with Ghostscript's cups device).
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

hyperfine -N --warmup 3 --runs 30 --export-json "$work/result.json" \
  -n "pcl300 page through vector 79h, each call waiting" "$bin/int86 79 --print $work/page.pbm --strict" \
  -n "bare socket, same 851 round trips, each waiting" "$bin/socket_roundtrip call $work/bare.sock 2408 424" \
  -n "pcl300 page through vector 79h, calls sent ahead" "$bin/int86 79 --print $work/page.pbm" \
  -n "bare socket, same 851 calls sent ahead" "$bin/socket_roundtrip stream $work/bare.sock 2408 424" \
  -n "CUPS rastertohp, same page" "env PPD=$work/ppd/laserjet.ppd /usr/lib/cups/filter/rastertohp 1 u t 1 '' $work/page300.ras" \
  -n "pin24a page through vector 7Ah, calls sent ahead" "$bin/int86 7A --print $work/page.pbm" \
  -n "CUPS rastertoepson, same page" "env PPD=$work/ppd/epson24.ppd /usr/lib/cups/filter/rastertoepson 1 u t 1 '' $work/page180.ras" \
  >/dev/null 2>&1
python3 - "$work/result.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
med = {k: v["median"] * 1000 for k, v in r.items()}
for k, v in r.items():
    print(f"{med[k]:8.2f} ms median  (min {v['min']*1000:.2f}, max {v['max']*1000:.2f})  {k}")
def ratio(a, b):
    print(f"ratio {med[a] / med[b]:.2f}  {a}  /  {b}")
names = list(r)
ratio(names[0], names[1]); ratio(names[2], names[3]); ratio(names[2], names[4]); ratio(names[5], names[6])
PY

pid=$(python3 -c "import socket,struct,sys; s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); print(struct.unpack('3i', s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0])" "$MERIDA_PC/vectors/79")
sleep 30 & spid=$!
echo
echo "resident memory: pcl300 $(grep VmRSS /proc/$pid/status | awk '{print $2}') kB, sleep $(grep VmRSS /proc/$spid/status | awk '{print $2}') kB"
kill $spid
