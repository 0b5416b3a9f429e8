#!/usr/bin/env bash
# Runs the demo application (examples/vendalo) as `make demo` does, after
# the executables are built (BUILD, default build/, holds them).
#
#   scripts/demo.sh [HOST OPTIONS] [RUNTIME OPTIONS]
#
# Every run starts from a fresh device folder, BUILD/demo-root: a copy of the
# application's definition files with the seed data made by
# examples/vendalo/seed/seed.sh.  Everything the run writes (data, logs,
# screens) stays under BUILD/, never in the checkout.
#
# In a terminal vendalo runs there, interactively.  Without one (CI, a pipe)
# it runs headless with the key script examples/vendalo/demo.keys, the demo
# tour (the same tour tests/tool/demo_tour_test.cc compares with its approved
# copies), and the screens it wrote and the files it printed are shown;
# while that script is not there the demo prints the seeded data through
# vendalo-tool instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(mkdir -p "${BUILD:-build}" && cd "${BUILD:-build}" && pwd)
vendalo=$build/vendalo
tool=$build/vendalo-tool
keys=$PWD/examples/vendalo/demo.keys
root=$build/demo-root
for exe in "$vendalo" "$tool"; do
  if [ ! -x "$exe" ]; then
    echo "demo.sh: $exe is missing; build it first (make demo)" >&2
    exit 2
  fi
done

# The product's data side on the fresh device: what the demo shows while
# the application has no key script (and so no main menu) yet.
show_data() {
  run() {
    echo "\$ vendalo-tool$(printf ' %q' "$@")"
    "$tool" "$@"
  }
  run fd --root "$root" list OR
  run fd --root "$root" dump items
  run fd --root "$root" dump orders
  run eval --root "$root" --dict OR "FILESEL('items;2,lines')" "FILEFIND('PEN';items),NAME{items}" \
    "STOCK{items}"
}

rm -rf "$root"
bash examples/vendalo/seed/seed.sh "$tool" "$root"

if [ -t 0 ] && [ -t 1 ]; then
  echo "demo.sh: vendalo runs on $root (its standard error goes to $root/vendalo.log)"
  rc=0
  "$vendalo" --root "$root" "$@" || rc=$?
  echo "demo.sh: vendalo ended with exit code $rc"
  if [ ! -f "$keys" ]; then
    echo "demo.sh: the demo application has no main menu yet; its seeded data:"
    show_data
  fi
  echo "demo.sh: the data stays in $root until the next make demo"
  exit $rc
fi

if [ ! -f "$keys" ]; then
  echo "demo.sh: no terminal and no examples/vendalo/demo.keys yet; the seeded demo data:"
  show_data
  echo "demo.sh: in a terminal, make demo runs vendalo on $root"
  exit 0
fi

# Headless.  The run's own folder is the screens folder, so the key
# script's screen:FILE steps land there.
screens=$build/demo-screens
rm -rf "$screens"
mkdir -p "$screens"
echo "demo.sh: no terminal; vendalo runs headless on $root with the keys of examples/vendalo/demo.keys"
stamp=$build/demo-start
touch "$stamp"
rc=0
(cd "$screens" && "$vendalo" --root "$root" --ui headless --keys "$keys" \
   --screen "$build/demo-last-screen.txt" "$@") || rc=$?
for screen in $(ls "$screens" | sort -V); do  # the key script numbers them
  echo "---- screen $screen (written by the key script)"
  cat "$screens/$screen"
done
# What the tour printed: the device's new files that are not data, index,
# journal, lock, log or backup files.
while IFS= read -r printed; do
  echo "---- printed file ${printed#"$root"/}"
  cat "$printed"
done < <(find "$root" -type f -newer "$stamp" ! -path "$root/Backup/*" ! -name '*.FD' \
           ! -name '*.DIR' ! -name '*.jnl' ! -name '*.lock' ! -name '*.log' | sort)
if [ -f "$build/demo-last-screen.txt" ] && grep -q "[^[:space:]]" "$build/demo-last-screen.txt"; then
  echo "---- the screen when the run ended"
  cat "$build/demo-last-screen.txt"
fi
echo "demo.sh: vendalo ended with exit code $rc"
exit $rc
