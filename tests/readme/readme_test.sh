#!/usr/bin/env bash
# Runs every sh block of README.md, in order, in one fresh shell, as a new user pasting
# them would: a scratch folder with the tree's data/, fuzz/ and scripts/ and the build's
# programs, distribution and install script under build/, a new HOME and
# XDG_RUNTIME_DIR, no MERIDA_ variables. A block right below the line "<!-- readme-test: skip (reason) -->" is left
# out; one below '<!-- readme-test: tmux "TEXT" KEY ... -->' (the full screen) runs in
# a tmux pane of 80 x 25 that must show TEXT within 20 s, gets the keys one by one and
# must then end with exit code 0 within 20 s. A marker without a reason, or without a
# block after it, fails the test.
# Usage: readme_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
scratch=$(mktemp -d /tmp/merida-readme-XXXXXX)
mkdir -p "$scratch/build" "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"
for d in bin dist disketten dos; do ln -s "$build/$d" "$scratch/build/$d"; done
# and its install script, for `cmake --install build`
ln -s "$build/cmake_install.cmake" "$scratch/build/cmake_install.cmake"
for d in fuzz scripts; do ln -s "$src/$d" "$scratch/$d"; done
# data/ is a folder of its own, so that data/.. is the scratch folder (and its build/).
mkdir "$scratch/data"
for f in "$src"/data/*; do ln -s "$f" "$scratch/data/"; done

# The blocks, each after a line that names where it starts.
script="$scratch/readme.sh"
awk -v out="$script" '
  function fail(msg) { print "README.md:" NR ": " msg > "/dev/stderr"; bad = 1; exit 1 }
  /^[ \t]*<!-- readme-test: skip/ {
    if ($0 !~ /skip \([^)]+\) -->[ \t]*$/) fail("readme-test marker without a reason")
    skip = 1; marker = NR; next
  }
  /^[ \t]*<!-- readme-test: tmux/ {
    if (!match($0, /tmux "[^"]+"( [^ ]+)+ -->[ \t]*$/)) fail("readme-test tmux marker without its text and keys")
    tmux = substr($0, RSTART + 5, RLENGTH - 9); marker = NR; next
  }
  !inblock && /^[ \t]*```sh[ \t]*$/ {
    inblock = 1; start = NR; match($0, /^[ \t]*/); indent = RLENGTH
    if (!skip) { blocks++; print "readme_block=" NR > out }
    if (tmux != "") print "readme_tmux " tmux " <<\047README_BLOCK\047" > out
    next
  }
  inblock && /^[ \t]*```[ \t]*$/ {
    if (tmux != "") print "README_BLOCK" > out
    inblock = 0; skip = 0; tmux = ""; next
  }
  inblock { if (!skip) print substr($0, indent + 1) > out; next }
  (skip || tmux != "") && NF > 0 { fail("readme-test marker of line " marker " is not followed by a sh block") }
  END { if (bad) exit 1; if (inblock) { print "README.md: a sh block is not closed" > "/dev/stderr"; exit 1 }
        printf "%d blocks to run\n", blocks }
' "$src/README.md"

pcs=("$scratch/run/merida-pc" "$scratch/build/run-setup/pc")
cleanup() {
  for pc in "${pcs[@]}"; do [ -d "$pc" ] && MERIDA_PC="$pc" "$build/bin/entlade" >/dev/null || true; done
  # a private print queue a block started and did not stop
  find "$scratch" -maxdepth 2 -name cupsd.pid -printf '%h\n' 2>/dev/null |
    while IFS= read -r d; do "$src/scripts/warteschlange" stop "$d" || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# A full-screen block: TEXT KEY ... , the block on standard input.
cat > "$scratch/tmux.sh" <<'EOF_TMUX'
readme_tmux_n=0
readme_tmux() {
  local text=$1 k n=$((++readme_tmux_n)); shift
  local sock="readme-$$-$n" dir="$PWD/.tmux-$n"
  mkdir -p "$dir" && cat > "$dir/block.sh"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
    "cd '$PWD' && bash --noprofile --norc -e '$dir/block.sh'; echo \$? > '$dir/rc.tmp'; mv '$dir/rc.tmp' '$dir/rc'; sleep 60"
  for k in $(seq 200); do tmux -L "$sock" capture-pane -p | grep -qF "$text" && break; sleep 0.1; done
  if ! tmux -L "$sock" capture-pane -p | grep -qF "$text"; then
    tmux -L "$sock" capture-pane -p >&2; tmux -L "$sock" kill-server
    echo "README block of line $readme_block never showed: $text" >&2; return 1
  fi
  for k in "$@"; do tmux -L "$sock" send-keys "$k"; sleep 0.3; done
  for k in $(seq 200); do [ -s "$dir/rc" ] && break; sleep 0.1; done
  tmux -L "$sock" capture-pane -p > "$dir/screen" 2>/dev/null || true
  tmux -L "$sock" kill-server 2>/dev/null || true
  if [ "$(cat "$dir/rc" 2>/dev/null)" != 0 ]; then
    cat "$dir/screen" >&2; echo "README block of line $readme_block did not end with exit code 0" >&2; return 1
  fi
}
EOF_TMUX

cd "$scratch"
status=0
env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" \
    LANG=C.UTF-8 USER="${USER:-$(id -un)}" \
    bash --noprofile --norc -c 'set -euo pipefail
trap "echo \"README block of line \$readme_block failed\" >&2" ERR
source ./tmux.sh
source ./readme.sh' || status=$?
[ "$status" -eq 0 ] && echo "every README block ran"
exit "$status"
