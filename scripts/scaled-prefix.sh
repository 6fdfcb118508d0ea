#!/usr/bin/env bash
# Runs a command in a copy of the test prefix whose display scale is DPI:
#
#   scripts/scaled-prefix.sh DPI COMMAND [ARGS...]
#
# The copy ($WINEPREFIX-dpiDPI) is made once, from the prefix the tests run
# in, with HKCU\Control Panel\Desktop LogPixels set to DPI; Wine gives that
# DPI to every program it starts there (a running program keeps its own).
# tests/CMakeLists.txt runs the display-scale tests through this at 144 (150 %).
set -euo pipefail
dpi=$1
shift
base=${WINEPREFIX:?WINEPREFIX is not set (run through scripts/test.sh)}
scaled="$base-dpi$dpi"
ready="$scaled/.navitrel-dpi-ready"
if [ ! -f "$ready" ]; then
  rm -rf "$scaled"
  cp -a "$base" "$scaled"
  WINEPREFIX="$scaled" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1
  # The registry reaches the disk when the prefix's server ends.
  WINEPREFIX="$scaled" wineserver -w
  touch "$ready"
fi
export WINEPREFIX="$scaled"
exec "$@"
