#!/usr/bin/env bash
# Makes sure what the build needs is present.
#
#   deps.sh           the demo: cmake, ninja, g++, ncurses, Boost's headers
#                     (Beast and Asio, for the browser front end)
#   deps.sh --test    and GoogleTest, and Chromium for the browser test
#                     (optional: without it that test skips) (make test)
#   deps.sh --bench   and Google Benchmark, Lua 5.4, SQLite (make bench)
#
# A package counts as present when dpkg says it is installed or, failing
# that (no dpkg, or installed by other means), when the tool or header it
# gives is found.  Missing packages are named; as root with apt-get they are
# then installed, otherwise the script says what to install and stops.
# VENDALO_SKIP_DEPS=1 skips the check (CMake then says what it cannot find).
set -euo pipefail
[ "${VENDALO_SKIP_DEPS:-}" = 1 ] && exit 0

need=(cmake ninja-build g++ libncurses-dev libboost-dev)
optional=()
case "${1:-}" in
  "") ;;
  --test) need+=(libgtest-dev libgmock-dev); optional+=(chromium) ;;
  --bench) need+=(libbenchmark-dev liblua5.4-dev libsqlite3-dev) ;;
  *) echo "usage: deps.sh [--test | --bench]" >&2; exit 2 ;;
esac

# What a package gives: "tool:NAME" or a header below an include folder.
provides() {
  case "$1" in
    cmake) echo tool:cmake ;;
    ninja-build) echo tool:ninja ;;
    g++) echo tool:g++ ;;
    libncurses-dev) echo ncursesw/curses.h ;;
    libgtest-dev) echo gtest/gtest.h ;;
    libgmock-dev) echo gmock/gmock.h ;;
    libbenchmark-dev) echo benchmark/benchmark.h ;;
    liblua5.4-dev) echo lua5.4/lua.h ;;
    libsqlite3-dev) echo sqlite3.h ;;
    libboost-dev) echo boost/beast.hpp ;;
    chromium) echo tool:chromium ;;
  esac
}

present() {
  if command -v dpkg-query >/dev/null &&
     dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; then
    return 0
  fi
  local what
  what=$(provides "$1")
  case "$what" in
    tool:*) command -v "${what#tool:}" >/dev/null ;;
    *) [ -e "/usr/include/$what" ] || [ -e "/usr/local/include/$what" ] ||
         [ -e "/usr/include/$(uname -m)-linux-gnu/$what" ] ;;
  esac
}

missing=()
for p in "${need[@]}"; do
  present "$p" || missing+=("$p")
done
# An optional package is installed along when the script may install; else
# it is only named, and what needs it skips.
can_install=0
[ "$(id -u)" = 0 ] && command -v apt-get >/dev/null && can_install=1
for p in "${optional[@]}"; do
  present "$p" && continue
  if [ $can_install = 1 ]; then
    missing+=("$p")
  else
    echo "deps.sh: $p is not installed; the tests that need it skip (apt-get install $p)" >&2
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps.sh: missing: ${missing[*]}" >&2
for p in "${missing[@]}"; do
  what=$(provides "$p")
  echo "  $p  (gives ${what#tool:})" >&2
done
if [ $can_install = 1 ]; then
  echo "deps.sh: installing them now: apt-get install ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  exit 0
fi
if command -v apt-get >/dev/null; then
  echo "Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
else
  echo "Install what gives these tools and headers with your system's package manager," >&2
fi
echo "or run with VENDALO_SKIP_DEPS=1 to skip this check and let CMake say what it lacks." >&2
exit 1
