#!/usr/bin/env bash
# Builds the x64 benchmarks and runs each under Wine in the project's prefix,
# then prints one table: every ratio a benchmark measured side by side in its
# run, against its goal.
#
#   scripts/bench.sh [NAME...]     (NAME: items_file, icons, paint_rows, ...; default all)
#
# Each benchmark prints lines "ratio <what> = <value> (goal <= <goal>)"; the
# full output of each is kept in build/bench-<name>.log. The exit status is 0
# when every ratio is at or under its goal.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

NAVITREL_ARCHS=x64 bash "$ROOT/scripts/build.sh"
prepare_prefix
trap stop_session EXIT
ensure_display
start_wineserver

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$BUILD_DIR"/x64/bench_*.exe; do
    name=$(basename "$exe" .exe)
    names+=("${name#bench_}")
  done
fi

table=()
status=0
for name in "${names[@]}"; do
  exe="$BUILD_DIR/x64/bench_$name.exe"
  logfile="$BUILD_DIR/bench-$name.log"
  if [ ! -f "$exe" ]; then
    log "no benchmark $name"; status=1; continue
  fi
  log "running $name"
  set +e
  (cd "$BUILD_DIR/x64" && bash "$ROOT/cmake/wine-run.sh" "$exe") >"$logfile" 2>&1
  rc=$?
  set -e
  sed 's/\r$//' -i "$logfile"
  cat "$logfile" >&2
  if [ $rc -ne 0 ]; then
    table+=("$(printf '%-14s %-52s %8s %8s  %s' "$name" "(benchmark failed, exit $rc)" "-" "-" "FAIL")")
    status=1
  fi
  while IFS= read -r line; do
    what=$(sed -E 's/^ratio +(.*) = [0-9.]+.*$/\1/' <<<"$line")
    value=$(sed -E 's/^.* = ([0-9.]+).*$/\1/' <<<"$line")
    goal=$(sed -nE 's/^.*\(goal <= ([0-9.]+)\).*$/\1/p' <<<"$line")
    if [ -z "$goal" ]; then
      verdict="info"
    elif awk -v v="$value" -v g="$goal" 'BEGIN { exit !(v <= g) }'; then
      verdict="met"
    else
      verdict="NOT MET"; status=1
    fi
    table+=("$(printf '%-14s %-52s %8s %8s  %s' "$name" "$what" "$value" "${goal:--}" "$verdict")")
  done < <(grep -E '^ratio ' "$logfile" || true)
done

printf '\n%-14s %-52s %8s %8s  %s\n' "benchmark" "ratio" "value" "goal" "verdict"
printf '%s\n' "${table[@]}"
exit $status
