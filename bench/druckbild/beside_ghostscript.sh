#!/usr/bin/env bash
# druckbild beside Ghostscript on the same pages: PAGES different pages (the README's
# sample page, each with its number and lines of its own) printed once through
# Ghostscript's LaserJet 4 device; druckbild makes a PDF and PNGs of that file, and
# Ghostscript renders the same PostScript pages itself (pngmono at the printer's 600 dpi,
# and pdfwrite). With GPCL6 set to a GhostPCL program, that reads the same printer file
# too (pdfwrite, pngmono at 600 dpi); with BEFORE set to another druckbild (an earlier
# build), that one is timed beside as well. Timed side by side by bench/rounds.py;
# printed are the medians, the sizes of what each wrote and druckbild's peak memory.
# Usage: [GPCL6=.../gpcl6] [BEFORE=.../druckbild] bench/druckbild/beside_ghostscript.sh [build-dir] [pages]
set -euo pipefail
bin=$(realpath "${1:-build}")/bin
pages=${2:-200}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$here/../../data/druckbild-probe.ps" "$pages" >"$work/pages.ps" <<'PY'
import sys
body = open(sys.argv[1]).read().split("\n", 1)[1]
print("%!PS")
for k in range(int(sys.argv[2])):
    print(body.replace("showpage", f"/Helvetica findfont 18 scalefont setfont 72 {120 + k * 5 % 500} moveto "
                                   f"(Seite {k + 1}) show {50 + k * 3 % 400} 300 moveto {300 + k * 2 % 200} 500 "
                                   "lineto stroke showpage"))
PY
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ljet4 -sPAPERSIZE=a4 -sOutputFile="$work/pages.prn" "$work/pages.ps"
mkdir -p "$work/out"
gsr="gs -q -dSAFER -dNOPAUSE -dBATCH -sPAPERSIZE=a4"
pairs=("druckbild -> PDF" "$bin/druckbild $work/pages.prn -o $work/out/d.pdf"
       "druckbild -> PNG" "$bin/druckbild $work/pages.prn -o $work/out/d.png"
       "Ghostscript, the PostScript pages -> pngmono 600 dpi" "$gsr -sDEVICE=pngmono -r600 -sOutputFile=$work/out/g-%04d.png $work/pages.ps"
       "Ghostscript, the PostScript pages -> pdfwrite" "$gsr -sDEVICE=pdfwrite -sOutputFile=$work/out/g.pdf $work/pages.ps")
if [ -n "${GPCL6:-}" ]; then
  pairs+=("GhostPCL -> pdfwrite" "$GPCL6 -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile=$work/out/p.pdf $work/pages.prn"
          "GhostPCL -> pngmono 600 dpi" "$GPCL6 -q -dNOPAUSE -dBATCH -sDEVICE=pngmono -r600 -sOutputFile=$work/out/p-%04d.png $work/pages.prn")
fi
if [ -n "${BEFORE:-}" ]; then
  pairs+=("earlier druckbild -> PDF" "$BEFORE $work/pages.prn -o $work/out/b.pdf"
          "earlier druckbild -> PNG" "$BEFORE $work/pages.prn -o $work/out/b.png")
fi
"$here/../rounds.py" 3 3 "$work/rounds" "${pairs[@]}" >"$work/medians.json"
python3 - "$work/medians.json" "$pages" <<'PY'
import json, sys
pages = int(sys.argv[2])
for name, r in json.load(open(sys.argv[1])).items():
    print(f"{name:55s} {r['median']:8.3f} s  {1000 * r['median'] / pages:6.2f} ms a page  ({r['runs']} runs)")
PY
size() { cat "$@" | wc -c; }
echo "sizes of $pages pages (bytes):"
echo "  druckbild PDF $(size "$work"/out/d.pdf), PNG $(size "$work"/out/d*.png); Ghostscript pngmono $(size "$work"/out/g-*.png), pdfwrite $(size "$work"/out/g.pdf)"
[ -n "${GPCL6:-}" ] && echo "  GhostPCL pdfwrite $(size "$work"/out/p.pdf), pngmono $(size "$work"/out/p-*.png)"
[ -n "${BEFORE:-}" ] && echo "  earlier druckbild PDF $(size "$work"/out/b.pdf), PNG $(size "$work"/out/b*.png)"
for o in pdf png; do
  /usr/bin/time -f "druckbild -> ${o^^}: peak memory %M KB" "$bin/druckbild" "$work/pages.prn" -o "$work/out/m.$o" >/dev/null
done
