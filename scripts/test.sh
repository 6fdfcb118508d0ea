#!/usr/bin/env bash
# Builds everything, then runs every test under Wine in a private prefix and display.
# Extra arguments go to ctest (for example: scripts/test.sh -R persist).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bash "$ROOT/scripts/check-layers.sh"
bash "$ROOT/scripts/build.sh"
prepare_prefix
trap stop_session EXIT
ensure_display
start_wineserver

cd "$BUILD_DIR/x64"
set +e
ctest --output-on-failure --timeout 120 "$@" 2>&1 | tee "$BUILD_DIR/ctest.log" | \
  sed -E -e '/^ *Start +[0-9]+: /d' -e '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed/d'
status=${PIPESTATUS[0]}
set -e
exit "$status"
