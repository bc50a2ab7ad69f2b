#!/usr/bin/env bash
# Whole-process timing (hyperfine) of the road from MERIDA.BAT to a page: a full pcl300
# page into a port file beside the same page through a print command (|cat, a stand-in
# spooler that takes the bytes and exits) and through druckbild as a preview printer;
# druckbild on a full page (PBM and PNG); and a whole run of an installed MERIDA.BAT
# by merida (two drivers loaded, a page and a drawing, unloaded).
# Usage: bench/laufzeit/druckwege.sh [build-dir]
set -euo pipefail
build=$(realpath "${1:-build}")
bin=$build/bin
work=$(mktemp -d)
trap 'for pc in "$work"/pc*; do MERIDA_PC=$pc "$bin/entlade"; done; rm -rf "$work"' EXIT
mkdir -p "$work/pc1" "$work/pc2" "$work/pc3" "$work/pc4" && chmod 700 "$work"/pc*
python3 "$(dirname "$0")/../printer/random_page.py" "$work/page.pbm"

MERIDA_PC=$work/pc1 MERIDA_LPT1=$work/LPT1.PRN "$bin/pcl300" LPT1 79 >/dev/null
MERIDA_PC=$work/pc2 MERIDA_LPT1="|cat >/dev/null" "$bin/pcl300" LPT1 79 >/dev/null
MERIDA_PC=$work/pc3 MERIDA_LPT1="|$bin/druckbild - -o $work/vorschau.pbm" "$bin/pcl300" LPT1 79 >/dev/null
hyperfine -N -w 3 -r 20 --export-json "$work/h1.json" \
  -n "page into a port file" "env MERIDA_PC=$work/pc1 $bin/int86 79 --print $work/page.pbm" \
  -n "page through |cat" "env MERIDA_PC=$work/pc2 $bin/int86 79 --print $work/page.pbm" \
  -n "page through |druckbild -o PBM" "env MERIDA_PC=$work/pc3 $bin/int86 79 --print $work/page.pbm"

: > "$work/LPT1.PRN"
MERIDA_PC=$work/pc1 "$bin/int86" 79 --print "$work/page.pbm"
hyperfine -N -w 3 -r 20 --export-json "$work/h2.json" \
  -n "druckbild -o PBM" "$bin/druckbild $work/LPT1.PRN -o $work/s.pbm" \
  -n "druckbild -o PNG" "$bin/druckbild $work/LPT1.PRN -o $work/s.png"

# An installed MERIDA.BAT: the assembled distribution's programs in C:\MERIDA.
c=$work/c/MERIDA
mkdir -p "$c/ZEICH"
cp -p "$build"/dist/*.EXE "$c/"
printf '@ECHO OFF\r\nC:\\MERIDA\\PCL300.EXE LPT1 79\r\nC:\\MERIDA\\HPGLFILE.EXE DATEI 78\r\nC:\\MERIDA\\MR40.EXE\r\nC:\\MERIDA\\ENTLADE.EXE\r\n' > "$c/MERIDA.BAT"
for n in $(seq 79); do
  case $n in 1|2) printf 'C:\\MERIDA\\\r\n' ;; 4) printf 'C:\\MERIDA\\ZEICH\\\r\n' ;;
    26) printf '121\r\n' ;; 27) printf '120\r\n' ;; *) printf '\r\n' ;; esac
done > "$c/MR40.PAR"
hyperfine -N -w 2 -r 10 --export-json "$work/h3.json" \
  -n "merida MERIDA.BAT (load, page, drawing, unload)" \
  "env MERIDA_PC=$work/pc4 MERIDA_DRIVE_C=$work/c MERIDA_LPT1=/dev/null $bin/merida $c/MERIDA.BAT"

echo "medians:"
python3 - "$work"/h1.json "$work"/h2.json "$work"/h3.json <<'PY'
import json, sys
for f in sys.argv[1:]:
    for r in json.load(open(f))["results"]:
        print(f"  {r['median'] * 1000:8.1f} ms  {r['command']}")
PY
