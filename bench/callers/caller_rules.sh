#!/usr/bin/env bash
# Measures the caller rules of the resident drivers (platform/dos/interrupts.h), on two
# pcl300 drivers of a private emulated PC:
#  1. a second caller's call while another caller sits idle between pages, side by side
#     with the same call to a driver nobody holds (hyperfine, medians);
#  2. a caller stopped in the middle of a page: what a second caller gets and when, with
#     --wait 3 and with the default wait (three runs each);
#  3. a request dripped one byte every 0.3 s: when it is dropped (three runs).
# Usage: bench/callers/caller_rules.sh [BUILD_DIR]
set -euo pipefail
bin=$(cd "${1:-build}/bin" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export MERIDA_PC=$work/pc MERIDA_LPT1=$work/LPT1.PRN
# The end, however the script ends: the drivers unloaded, the helpers ended, the folder
# gone. Nothing in it may fail, or set -e would end the trap before the folder goes.
cleanup() {
  "$bin/entlade" || true
  local helpers; helpers=$(jobs -p)
  if [ -n "$helpers" ]; then kill $helpers 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"$bin/pcl300" LPT1 79 >/dev/null
"$bin/pcl300" LPT1 7A >/dev/null
now() { date +%s.%N; }

echo "1. idle holder between pages (vector 79), nobody on vector 7A"
python3 "$here/caller.py" "$MERIDA_PC/vectors/79" hold &
holder=$!
sleep 0.5
hyperfine -N --warmup 2 --runs 20 --style none --export-json "$work/idle.json" \
  "$bin/int86 79 AX=5" "$bin/int86 7A AX=5" >/dev/null
python3 - "$work/idle.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
held, free = (x["median"] * 1000 for x in r)
print("   median %.1f ms with the idle holder, %.1f ms without (ratio %.0f)" % (held, free, held / free))
PY
kill "$holder"; wait "$holder" 2>/dev/null || true

echo "2. caller stopped in the middle of a page"
for wait in 3 default; do
  for run in 1 2 3; do
    python3 "$here/caller.py" "$MERIDA_PC/vectors/79" stop > "$work/stopped.out" &
    stopped=$!
    until grep -q "page begun" "$work/stopped.out" 2>/dev/null; do sleep 0.05; done
    args=(); [ "$wait" = default ] || args=(--wait "$wait")
    t0=$(now)
    set +e; out=$("$bin/int86" 79 "${args[@]}" AX=5 2>&1); rc=$?; set -e
    t1=$(now)
    kill -CONT "$stopped"; wait "$stopped" || true
    printf '   --wait %-7s run %d: exit %d after %.2f s: %s | stopped caller %s\n' "$wait" "$run" "$rc" \
      "$(awk "BEGIN { print $t1 - $t0 }")" "$out" "$(tail -n 1 "$work/stopped.out" | sed 's/after SIGCONT: //')"
  done
done

echo "3. request dripped one byte every 0.3 s: dropped after (s) from its first byte"
for run in 1 2 3; do
  printf '   run %d: %s\n' "$run" "$(python3 "$here/caller.py" "$MERIDA_PC/vectors/79" drip)"
done
