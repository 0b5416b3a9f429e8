#!/usr/bin/env bash
# Creates the demo application on a device root: copies the definition files
# into ROOT/vendalo (the application folder) and makes the data files of
# ROOT/My Documents through the engine, from the expressions of seed.txt.
#
#   seed.sh VENDALO_TOOL ROOT
#
# Exits 1 when an expression fails (its E line is printed) or the data files
# do not check sound afterwards.
set -euo pipefail
tool=$1
root=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$root/vendalo"
cp "$here/../ORDICC.DAT" "$here/../ORREL.DAT" "$here/../ORRELUP.DAT" "$root/vendalo/"
exprs=()
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in '' | '#'*) continue ;; esac
  exprs+=("$line")
done < "$here/seed.txt"
out=$("$tool" eval --root "$root" --app vendalo --dict OR --detail "${exprs[@]}")
if grep -q '^E ' <<<"$out"; then
  echo "$out"
  exit 1
fi
for file in customers items orders lines; do
  "$tool" fd --root "$root" --app vendalo check "$file" > /dev/null
done
