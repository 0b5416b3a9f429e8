#!/usr/bin/env bash
# Writes the guide's records (data.txt, one expression per line) into the
# data files of the device DIR:  load-data.sh VENDALO_TOOL DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: load-data.sh VENDALO_TOOL DIR" >&2
  exit 2
fi
exprs=()
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in '' | '#'*) continue ;; esac
  exprs+=("$line")
done < "$(dirname "$0")/data.txt"
out=$("$1" eval --root "$2" --dict OR --detail "${exprs[@]}")
echo "$out"
! grep -q '^E ' <<<"$out"
