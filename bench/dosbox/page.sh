#!/usr/bin/env bash
# Whole-process timing of a printer page from a DOS program in DOSBox (headless):
# INT86.COM prints data/sample-page.pbm through the forwarder PCL300.EXE, COM1, the
# bridge and pcl300, beside int86 printing it on the host, beside DOSBox copying the
# very printer bytes of that page to a file on its own C: (what DOS itself does in
# that time), and beside DOSBox starting and ending with nothing to do (its fixed
# cost). With --random, also a page of random dots (bench/printer/random_page.py, one
# dot in fifty) from DOS, beside the time the serial line (115200 baud, 10 bits a
# byte) needs for the bytes the bridge received for it.
# Usage: bench/dosbox/page.sh [build-dir] [--random]
set -euo pipefail
build=$(realpath "${1:-build}")
bin=$build/bin
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'MERIDA_PC=$work/pc "$bin/entlade"; MERIDA_PC=$work/refpc "$bin/entlade"; kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export MERIDA_CONF=/dev/null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work
mkdir -p "$work/c"
cp "$build/dos/FORWARD.COM" "$work/c/PCL300.EXE"
cp "$build/dos/INT86.COM" "$work/c/INT86.COM"
cp "$top/data/sample-page.pbm" "$work/c/PAGE.PBM"

# the page's printer bytes, for DOSBox to copy
MERIDA_PC=$work/refpc MERIDA_LPT1=$work/c/REF.PRN "$bin/pcl300" LPT1 79 >/dev/null
MERIDA_PC=$work/refpc "$bin/int86" 79 --print "$work/c/PAGE.PBM"

export MERIDA_PC=$work/pc MERIDA_LPT1=/dev/null
"$bin/bridge" --port-file "$work/port" 2>"$work/bridge.log" &
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")
conf() {  # name, commands...
    local name=$1; shift
    { printf '[cpu]\ncycles=max\n[mixer]\nnosound=true\n[serial]\n'
      printf 'serial1=nullmodem server:127.0.0.1 port:%s transparent:1\n[autoexec]\n' "$port"
      printf 'mount c "%s/c/"\nc:\n' "$work"
      printf '%s\n' "$@" exit; } >"$work/$name.conf"
}
conf page 'PCL300.EXE LPT1 79 > NUL' 'INT86 79 --print PAGE.PBM'
conf copy 'COPY REF.PRN OUT.PRN > NUL'
conf empty
dosbox -conf "$work/page.conf" -noconsole >/dev/null 2>&1  # loads pcl300 once

echo "sample page (data/sample-page.pbm) on pcl300, $(stat -c %s "$work/c/REF.PRN") printer bytes:"
python3 "$top/bench/rounds.py" 3 3 "$work/json" \
    dos-page "dosbox -conf $work/page.conf -noconsole" \
    host-int86 "$bin/int86 79 --print $work/c/PAGE.PBM" \
    dos-copy "dosbox -conf $work/copy.conf -noconsole" \
    dos-start "dosbox -conf $work/empty.conf -noconsole"
echo
# what one page took on the line (the connections of the other commands carry nothing)
grep -o '([0-9]* Bytes in [0-9]* Rahmen)' "$work/bridge.log" | sort -t'(' -k2 -n | tail -1

if [ "${2:-}" = "--random" ]; then
    python3 "$top/bench/printer/random_page.py" "$work/c/RANDOM.PBM"
    conf random 'PCL300.EXE LPT1 79 > NUL' 'INT86 79 --print RANDOM.PBM'
    echo "random dots on pcl300:"
    python3 "$top/bench/rounds.py" 1 2 "$work/json-random" dos-random "dosbox -conf $work/random.conf -noconsole"
    echo
    bytes=$(grep -o 'getrennt ([0-9]* Bytes' "$work/bridge.log" | tail -1 | grep -o '[0-9]*')
    python3 -c "print('line bytes', $bytes, 'line time', round($bytes * 10 / 115200, 2), 's')"
fi
