#!/usr/bin/env bash
# Shows the programs under Wine.
#
#   scripts/demo.sh [--screenshot FILE.png]
#       registers navitrel.dll and opens the host's folder window on a folder
#       with a few files (drag them onto the bar), in which the registered
#       Loader opens the bar.
#   scripts/demo.sh powerdusk [--screenshot FILE.png]
#       opens Powerdusk.
#
# With --screenshot the program runs on a private display (nothing shows),
# its window is saved as a PNG once it has painted, and it is closed the way a
# user would close it (the bar saves its files); the script then exits 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { echo "usage: $0 [powerdusk] [--screenshot FILE.png]" >&2; exit 2; }

program=host
shot=""
while [ $# -gt 0 ]; do
  case "$1" in
    powerdusk) program=powerdusk ;;
    host|navitrel) program=host ;;
    --screenshot) [ $# -ge 2 ] || usage; shot=$(realpath -m "$2"); shift ;;
    -h|--help) usage ;;
    *) usage ;;
  esac
  shift
done

bash "$ROOT/scripts/build.sh"
prepare_prefix
trap stop_session EXIT
# A screenshot needs no visible window: use a private display.
[ -n "$shot" ] && export NAVITREL_PRIVATE_DISPLAY=1
ensure_display
start_wineserver

x64="$BUILD_DIR/x64"
shot_args=()
if [ -n "$shot" ]; then
  mkdir -p "$(dirname "$shot")"
  rm -f "$shot"
  shot_args=(--screenshot "$(winepath -w "$shot")")
fi

case "$program" in
  host)
    log "registering navitrel.dll"
    wine regsvr32 /s "$(winepath -w "$x64/navitrel.dll")"
    # A folder with a few files and folders to drag onto the bar (and to drop
    # files into through a folder shortcut).
    demo="$BUILD_DIR/demo-folder"
    mkdir -p "$demo/Projects" "$demo/Archive"
    for name in notes.txt report.txt todo.txt; do
      [ -e "$demo/$name" ] || echo "Navitrel demo file $name" > "$demo/$name"
    done
    wine "$x64/navitrel-host.exe" --folder "$(winepath -w "$demo")" "${shot_args[@]}"
    ;;
  powerdusk)
    if [ -n "$shot" ]; then
      wine "$x64/powerdusk.exe" &
      program_pid=$!
      # The host program finds the window, saves it and closes it with WM_CLOSE.
      status=0
      wine "$x64/navitrel-host.exe" --capture-window TForm1 "${shot_args[@]}" || status=$?
      wait "$program_pid" || true
      [ "$status" -eq 0 ] || exit "$status"
    else
      wine "$x64/powerdusk.exe"
    fi
    ;;
esac

if [ -n "$shot" ]; then
  [ -s "$shot" ] || { log "no screenshot was written"; exit 1; }
  log "saved $shot"
fi
