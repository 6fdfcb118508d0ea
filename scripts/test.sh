#!/usr/bin/env bash
# Builds everything, then runs every test under Wine in a private prefix and display.
# Extra arguments go to ctest (for example: scripts/test.sh -R persist).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bash "$ROOT/scripts/check-layers.sh"
bash "$ROOT/scripts/build.sh"
# Every program the build and these scripts run must come from PACKAGES.
bash "$ROOT/scripts/check-tools.sh"
# What each setup program holds (the x86 one is built but cannot run here).
bash "$ROOT/scripts/list-setup.sh"
prepare_prefix
trap stop_session EXIT
# Always a private display: a live desktop would let the tests move the
# user's pointer, and the user's windows could cover the test windows.
export NAVITREL_PRIVATE_DISPLAY=1
ensure_display
start_wineserver

cd "$BUILD_DIR/x64"
set +e
ctest --output-on-failure --timeout 120 "$@" 2>&1 | tee "$BUILD_DIR/ctest.log" | \
  sed -E -e '/^ *Start +[0-9]+: /d' -e '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed/d'
status=${PIPESTATUS[0]}
# The short config.ini fuzz round, on a full run or one that names powerdusk.
case " $* " in "  "|*powerdusk*) bash "$ROOT/scripts/powerdusk-fuzz.sh" --short || status=1 ;; esac
set -e
exit "$status"
