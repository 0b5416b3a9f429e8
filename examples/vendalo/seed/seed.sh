#!/usr/bin/env bash
# Makes the demo application's data files on a device root, from the
# expressions of seed.txt, through the engine.
#
#   seed.sh VENDALO_TOOL ROOT
#
# ROOT is a device root laid out as examples/vendalo is (the application
# folder is the root itself): the definition files are copied into it unless
# it is this very folder, and the data files are made in ROOT/My Documents
# (existing ones are replaced).  Exits 1 when an expression fails (its E line
# is printed) or a data file does not check sound afterwards.
set -euo pipefail
tool=$1
root=$2
here=$(cd "$(dirname "$0")" && pwd)
app=$(cd "$here/.." && pwd)
mkdir -p "$root/My Documents"
if [ "$(cd "$root" && pwd)" != "$app" ]; then
  cp "$app/ORDICC.DAT" "$app/ORREL.DAT" "$app/ORRELUP.DAT" "$app"/*.PRT "$app"/*.PPN "$root/"
fi
for file in customers items orders lines; do
  rm -f "$root/My Documents/$file.FD" "$root/My Documents/$file.DIR"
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
for file in customers items orders lines; do
  "$tool" fd --root "$root" check "$file" > /dev/null
done
