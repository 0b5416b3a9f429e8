#!/usr/bin/env bash
# Makes a device root with the demo application and its seed data: the
# application's definition files are copied into it, and its data files are
# made in ROOT/My Documents from the expressions of seed.txt, through the
# engine.
#
#   seed.sh VENDALO_TOOL ROOT
#
# ROOT is laid out as examples/vendalo is (the application folder is the
# root itself); it is made when missing.  The definition files (every file
# and folder of examples/vendalo but this seed folder, README.md, the data
# folder and run logs) are copied into it unless it is that very folder, and
# existing data files are replaced.  Says what it made; exits 1 when an
# expression fails (its E line is printed) or a data file does not check
# sound afterwards, 2 for a wrong call.
set -euo pipefail
usage="usage: seed.sh VENDALO_TOOL ROOT   (e.g. seed.sh build/vendalo-tool build/demo-root)"
if [ $# -ne 2 ]; then
  echo "$usage" >&2
  exit 2
fi
tool=$1
root=$2
if ! command -v "$tool" >/dev/null; then
  echo "seed.sh: '$tool' is not an executable vendalo-tool (build it: cmake --build build --target vendalo-tool)" >&2
  echo "$usage" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
app=$(cd "$here/.." && pwd)
files=(customers items orders lines)
mkdir -p "$root/My Documents"
if [ "$(cd "$root" && pwd)" != "$app" ]; then
  for entry in "$app"/*; do
    case "$(basename "$entry")" in
      seed | README.md | "My Documents" | vendalo.log | console.log | PrcLog.txt) continue ;;
    esac
    cp -R "$entry" "$root/"
  done
fi
for file in "${files[@]}"; do
  rm -f "$root/My Documents/$file.FD" "$root/My Documents/$file.DIR" "$root/My Documents/$file.DIR.jnl"
done
exprs=()
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in '' | '#'*) continue ;; esac
  exprs+=("$line")
done < "$here/seed.txt"
out=$("$tool" eval --root "$root" --dict OR --detail "${exprs[@]}")
if grep -q '^E ' <<<"$out"; then
  echo "$out"
  exit 1
fi
made=()
for file in "${files[@]}"; do
  report=$("$tool" fd --root "$root" check "$file") || {
    echo "$report"
    exit 1
  }
  # "file 2 items: 5 records in the data file; ..."
  count=$(sed -n '1s/^file [0-9]* [^:]*: \([0-9]*\) records.*/\1/p' <<<"$report")
  made+=("$count $file")
done
summary=$(IFS=,; echo "${made[*]}")
echo "seed.sh: made the demo device in $root: ${summary//,/, } in My Documents (all sound)"
