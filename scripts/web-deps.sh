#!/usr/bin/env bash
# The web front end's Debian packages: Boost's headers (Beast and Asio)
# for the build, Chromium for the browser test.  Installs the missing ones
# with apt-get when run as root, else says what to install (the browser
# test then skips with a message).
set -euo pipefail
need=(libboost-dev chromium)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Missing Debian packages for the web front end. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  # Only the headers are needed to build; without Chromium its test skips.
  dpkg-query -W -f='${Status}' libboost-dev 2>/dev/null | grep -q "install ok installed" || exit 1
fi
