#!/usr/bin/env bash
# Runs every sh block of README.md, in order, in one fresh shell, as a new user pasting
# them would: a scratch folder with the tree's data/, fuzz/ and scripts/ and the build's
# programs and distribution under build/, a new HOME and XDG_RUNTIME_DIR, no MERIDA_
# variables. A block right below the line "<!-- readme-test: skip (reason) -->" is left
# out; a marker without a reason or without a block after it fails the test.
# Usage: readme_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
scratch=$(mktemp -d /tmp/merida-readme-XXXXXX)
mkdir -p "$scratch/build" "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"
for d in bin dist disketten; do ln -s "$build/$d" "$scratch/build/$d"; done
for d in data fuzz scripts; do ln -s "$src/$d" "$scratch/$d"; done

# The blocks, each after a line that names where it starts.
script="$scratch/readme.sh"
awk -v out="$script" '
  function fail(msg) { print "README.md:" NR ": " msg > "/dev/stderr"; bad = 1; exit 1 }
  /^[ \t]*<!-- readme-test: skip/ {
    if ($0 !~ /skip \([^)]+\) -->[ \t]*$/) fail("readme-test marker without a reason")
    skip = 1; marker = NR; next
  }
  !inblock && /^[ \t]*```sh[ \t]*$/ {
    inblock = 1; start = NR; match($0, /^[ \t]*/); indent = RLENGTH
    if (!skip) { blocks++; print "readme_block=" NR > out }
    next
  }
  inblock && /^[ \t]*```[ \t]*$/ { inblock = 0; skip = 0; next }
  inblock { if (!skip) print substr($0, indent + 1) > out; next }
  skip && NF > 0 { fail("readme-test marker of line " marker " is not followed by a sh block") }
  END { if (bad) exit 1; if (inblock) { print "README.md: a sh block is not closed" > "/dev/stderr"; exit 1 }
        printf "%d blocks to run\n", blocks }
' "$src/README.md"

pcs=("$scratch/run/merida-pc" "$scratch/build/run-setup/pc")
cleanup() {
  for pc in "${pcs[@]}"; do [ -d "$pc" ] && MERIDA_PC="$pc" "$build/bin/entlade" || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

cd "$scratch"
status=0
env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
    LANG=C.UTF-8 USER="${USER:-$(id -un)}" \
    bash --noprofile --norc -c 'set -euo pipefail
trap "echo \"README block of line \$readme_block failed\" >&2" ERR
source ./readme.sh' || status=$?
[ "$status" -eq 0 ] && echo "every README block ran"
exit "$status"
