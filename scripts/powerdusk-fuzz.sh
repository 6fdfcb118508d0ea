#!/usr/bin/env bash
# Starts Powerdusk on mutated and random config.ini files, many rounds of them:
# each file is put beside a fresh copy of powerdusk.exe and the program must open
# (it is then closed) or refuse with a message box that names config.ini (it is
# dismissed); it must never crash or hang. The files come from the generator of
# the test ConfigFuzz.GeneratedFilesOpenOrRefuseWithAMessage (tests/powerdusk/
# ConfigFuzzFiles.cpp), which the ordinary test run runs once: 30 files from
# seed 1.
#   scripts/powerdusk-fuzz.sh [rounds (default 20, 120 files each)] [first seed (default 1)]
# A failing case names its seed; rerun that round with
#   POWERDUSK_FUZZ_FILES=120 wine build/x64/test_powerdusk.exe \
#     --gtest_filter='ConfigFuzz.Generated*' --gtest_random_seed=<seed>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

rounds=${1:-20}
seed=${2:-1}

NAVITREL_ARCHS=x64 bash "$ROOT/scripts/build.sh"
prepare_prefix
trap stop_session EXIT
ensure_display
start_wineserver

log "$rounds rounds of 120 config.ini files from seed $seed"
POWERDUSK_FUZZ_FILES=120 wine "$BUILD_DIR/x64/test_powerdusk.exe" \
  --gtest_filter='ConfigFuzz.GeneratedFilesOpenOrRefuseWithAMessage' --gtest_shuffle \
  --gtest_random_seed="$seed" --gtest_repeat="$rounds" --gtest_brief=1
