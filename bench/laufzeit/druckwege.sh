#!/usr/bin/env bash
# Whole-process timing (hyperfine) of the road from MERIDA.BAT to a page: a full pcl300
# page into a port file beside the same page through a print command (|cat, a stand-in
# spooler that takes the bytes and exits) and through druckbild as a preview printer;
# druckbild on a full page (PBM and PNG); and a whole run of an installed MERIDA.BAT
# by merida (two drivers loaded, a page and a drawing, unloaded) beside its parts one
# by one: each driver's start, the stand-in with both drivers loaded, the unload of
# both; and the stand-in's page alone beside int86 --strict of the same page (the
# stand-in also builds the page: printer_page_bench's BM_Musterseite).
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

# An installed MERIDA.BAT: the assembled distribution's programs in C:\MERIDA (DOS
# programs, for which merida runs the Linux programs of their DOS names; the parts
# below are those Linux programs).
c=$work/c/MERIDA
mkdir -p "$c/ZEICH"
cp -p "$build"/dist/*.EXE "$c/"
printf '@ECHO OFF\r\nC:\\MERIDA\\PCL300.EXE LPT1 79\r\nC:\\MERIDA\\HPGLFILE.EXE DATEI 78\r\nC:\\MERIDA\\MR40.EXE\r\nC:\\MERIDA\\ENTLADE.EXE\r\n' > "$c/MERIDA.BAT"
for n in $(seq 79); do
  case $n in 1|2) printf 'C:\\MERIDA\\\r\n' ;; 4) printf 'C:\\MERIDA\\ZEICH\\\r\n' ;;
    26) printf '121\r\n' ;; 27) printf '120\r\n' ;; *) printf '\r\n' ;; esac
done > "$c/MR40.PAR"
e="env MERIDA_PC=$work/pc4 MERIDA_DRIVE_C=$work/c MERIDA_LPT1=/dev/null"
# A parameter file whose plotter vector has no driver: the stand-in prints its page only.
mkdir -p "$c/NURDRUCK"
sed '27s/.*/119\r/' "$c/MR40.PAR" > "$c/NURDRUCK/MR40.PAR"
# The stand-in's page as it reaches the printer, for int86.
MERIDA_PC=$work/pc1 MERIDA_DRIVE_C=$work/c MRD_PARS='C:\MERIDA\NURDRUCK' MERIDA_LPT1=$work/LPT1.PRN "$bin/mr40" >/dev/null || true
: > "$work/LPT1.PRN"
MERIDA_PC=$work/pc1 MERIDA_DRIVE_C=$work/c MRD_PARS='C:\MERIDA\NURDRUCK' "$bin/mr40" >/dev/null || true
"$bin/druckbild" "$work/LPT1.PRN" -o "$work/muster.pbm"
unload="sh -c '$e $bin/entlade'"
printer="sh -c '$e $bin/entlade; $e $bin/pcl300 LPT1 79 >/dev/null'"
both="sh -c '$e $bin/entlade; $e $bin/pcl300 LPT1 79 >/dev/null; $e $bin/hpglfile DATEI 78 >/dev/null'"
hyperfine -N -i -w 2 -r 20 --export-json "$work/h3.json" \
  --prepare "$unload" -n "merida MERIDA.BAT (load, page, drawing, unload)" "$e $bin/merida $c/MERIDA.BAT" \
  --prepare "$unload" -n "part: PCL300.EXE LPT1 79" "$e $bin/pcl300 LPT1 79" \
  --prepare "$unload" -n "part: HPGLFILE.EXE DATEI 78" "$e $bin/hpglfile DATEI 78" \
  --prepare "$both" -n "part: MR40.EXE (page and drawing)" "$e 'MRD_PARS=C:\MERIDA' $bin/mr40" \
  --prepare "$both" -n "part: ENTLADE.EXE (two drivers)" "$e $bin/entlade" \
  --prepare "$printer" -n "MR40.EXE, its page alone" "$e 'MRD_PARS=C:\MERIDA\NURDRUCK' $bin/mr40" \
  --prepare "$printer" -n "int86 79 --print of the same page --strict" "$e $bin/int86 79 --print $work/muster.pbm --strict"
MERIDA_PC=$work/pc4 "$bin/entlade"

echo "medians:"
python3 - "$work"/h1.json "$work"/h2.json "$work"/h3.json <<'PY'
import json, sys
m = {}
for f in sys.argv[1:]:
    for r in json.load(open(f))["results"]:
        m[r["command"]] = r["median"] * 1000
        print(f"  {r['median'] * 1000:8.1f} ms  {r['command']}")
parts = sum(v for k, v in m.items() if k.startswith("part: "))
print(f"  {parts:8.1f} ms  the sum of the four parts")
PY
"$bin/printer_page_bench" --benchmark_filter=Musterseite --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep median
