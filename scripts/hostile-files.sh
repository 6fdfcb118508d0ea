#!/usr/bin/env bash
# Reads many thousands of mutated items and settings files: the hostile-file
# test batches run again and again, each round with a new generator seed.
#   scripts/hostile-files.sh [rounds (default 60, 200 files each)] [first seed (default 1)]
# A failing case names its generator seed; rerun it with
#   --gtest_filter=BarFileHostile.* --gtest_shuffle --gtest_random_seed=<seed / 4>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

rounds=${1:-60}
seed=${2:-1}

NAVITREL_ARCHS=x64 bash "$ROOT/scripts/build.sh"
prepare_prefix
trap stop_session EXIT
ensure_display
start_wineserver

log "$rounds rounds of 200 mutated files from seed $seed"
wine "$BUILD_DIR/x64/test_persist.exe" --gtest_filter='BarFileHostile.*' --gtest_shuffle \
  --gtest_random_seed="$seed" --gtest_repeat="$rounds" --gtest_brief=1
