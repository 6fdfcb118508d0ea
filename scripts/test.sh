#!/usr/bin/env bash
# Builds everything, then runs every test under Wine in a private prefix and display.
# Extra arguments go to ctest (for example: scripts/test.sh -R persist).
#
# A run without arguments splits the tests into NAVITREL_TEST_PARTS parts (2 by
# default) that run side by side, each with its own copy of the prefix, its own
# Wine server and its own display: the test programs spend most of their time
# waiting on Wine, not on the processor. NAVITREL_TEST_PARTS=1 runs them in one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bash "$ROOT/scripts/check-layers.sh"
bash "$ROOT/scripts/build.sh"
# Every program the build and these scripts run must come from PACKAGES.
bash "$ROOT/scripts/check-tools.sh"
# What each setup program holds (the x86 one is built but cannot run here).
bash "$ROOT/scripts/list-setup.sh"
prepare_prefix
# Always a private display: a live desktop would let the tests move the
# user's pointer, and the user's windows could cover the test windows.
export NAVITREL_PRIVATE_DISPLAY=1

parts=${NAVITREL_TEST_PARTS:-2}
[ $# -gt 0 ] && parts=1
base_prefix=$WINEPREFIX

# Runs every parts-th test from the part-th on, in its own prefix and display;
# ctest's output goes to $BUILD_DIR/ctest-<part>.log.
run_part() {
  local part=$1
  shift
  if [ "$parts" -gt 1 ]; then
    export WINEPREFIX="$BUILD_DIR/wineprefix-part$part"
    rm -rf "$WINEPREFIX"
    cp -a "$base_prefix" "$WINEPREFIX"
  fi
  trap stop_session EXIT
  ensure_display
  start_wineserver
  cd "$BUILD_DIR/x64"
  local select=()
  [ "$parts" -gt 1 ] && select=(-I "$part,,$parts")
  ctest --output-on-failure --timeout 120 "${select[@]}" "$@" >"$BUILD_DIR/ctest-$part.log" 2>&1
}

pids=()
for part in $(seq 1 "$parts"); do
  (run_part "$part" "$@") &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

# One log of every part; what the console shows: failures and the summaries.
cat "$BUILD_DIR"/ctest-*.log > "$BUILD_DIR/ctest.log"
for part in $(seq 1 "$parts"); do
  [ "$parts" -gt 1 ] && echo "--- part $part of $parts"
  sed -E -e '/^ *Start +[0-9]+: /d' -e '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed/d' "$BUILD_DIR/ctest-$part.log"
done
rm -f "$BUILD_DIR"/ctest-*.log

[ "$parts" -gt 1 ] && rm -rf "$BUILD_DIR"/wineprefix-part*
exit "$status"
