#!/usr/bin/env bash
# Runs the mini host on the Linux module and, under Wine, the Windows mini host
# on the Windows module, with the same mesh and saved block, and compares the
# positions they print. Also runs the layout check built for Windows.
# Usage: run_under_wine.sh LINUX_MINI_HOST LINUX_KOVA_P WIN64_DIR DATA_DIR
set -euo pipefail
linux_host=$1 linux_module=$2 win=$3 data=$4

# A prefix of our own inside the build, no display, no debug chatter, and no
# offer to install Mono or Gecko on the first start.
export WINEPREFIX="$win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
command -v wine >/dev/null || { echo "wine is not installed (scripts/setup.sh installs it)"; exit 1; }

cp "$data/mesh.txt" "$data/block.txt" "$win/"
"$linux_host" "$linux_module" "$data/mesh.txt" "$data/block.txt" >"$win/linux.out"

cd "$win"
status=0
timeout 600 wine sdk_layout.exe >layout.out 2>wine.err || status=$?
timeout 600 wine mini_host.exe kova.p mesh.txt block.txt >wine.raw 2>>wine.err || status=$?
wineserver -w || true
tr -d '\r' <layout.out
if [ "$status" -ne 0 ]; then
  echo "wine failed (status $status):"
  cat wine.err
  exit 1
fi
grep -q "for LLP64" layout.out || { echo "the layout check did not run as LLP64"; exit 1; }
tr -d '\r' <wine.raw >wine.out
if ! diff -u linux.out wine.out >wine.diff; then
  echo "the Windows module's positions differ from the Linux module's:"
  head -40 wine.diff
  exit 1
fi
grep -c '^[0-9]' wine.out | xargs echo "positions equal:"
head -3 wine.out
