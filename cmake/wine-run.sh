#!/usr/bin/env bash
# Runs a Windows program of the build under Wine with the project's prefix.
# ctest uses this as the cross-compiling emulator.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: WINEPREFIX is not set (run through scripts/test.sh)" >&2
  exit 2
fi
exec wine "$@"
