#!/usr/bin/env bash
# Shows the programs under Wine.
#
#   scripts/demo.sh [--screenshot FILE.png]
#       registers navitrel.dll and opens the host's folder window on a folder
#       with a few files (drag them onto the bar), in which the registered
#       Loader opens the bar.
#   scripts/demo.sh --try-mouse [--screenshot FILE.png]
#       the same with a bar set up to try the mouse: image-only rows with the
#       fading tooltip (rest the pointer on a row), a text file and a folder
#       among the shortcuts (click one to open it), rows to drag to a new
#       place or off the bar. Bar files already in the prefix are first kept
#       beside themselves as "<file>.before-demo-N".
#   scripts/demo.sh powerdusk [--screenshot FILE.png]
#       opens Powerdusk.
#   scripts/demo.sh dock [--try-mouse] [--screenshot FILE.png]
#       registers navitrel.dll and opens the screen-edge dock with the user's
#       bar on the Wine desktop (close it with its cross, Alt+F4 or "Close Bar").
#   scripts/demo.sh --screenshot
#       (no FILE.png) makes the README's pictures in docs/ again: runs
#       scripts/screenshots.sh, which says what each shows.
#
# With --screenshot the program runs on a private display (nothing shows),
# its window is saved as a PNG once it has painted, and it is closed the way a
# user would close it (the bar saves its files); the script then exits 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() { echo "usage: $0 [powerdusk|dock] [--try-mouse] [--screenshot FILE.png] | --screenshot" >&2; exit 2; }

# Keeps a file beside itself under the first free "<file>.before-demo-N".
keep_aside() {
  local file=$1 n=1
  [ -e "$file" ] || return 0
  while [ -e "$file.before-demo-$n" ]; do n=$((n + 1)); done
  mv "$file" "$file.before-demo-$n"
  log "kept $(basename "$file") as $(basename "$file").before-demo-$n"
}

# Bar files for trying the mouse: a text file and folders to open, a
# separator to drag, names shown only in the tooltip.
seed_mouse_demo() {
  local appdata demo bar
  appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')")
  demo="$WINEPREFIX/drive_c/navitrel-demo"
  bar="$appdata/Navitrel"
  mkdir -p "$demo" "$bar"
  printf 'Opened from the bar.\r\n' > "$demo/Read me.txt"
  keep_aside "$bar/Navitrel - Items.xml"
  keep_aside "$bar/Navitrel - Settings.xml"
  cat > "$bar/Navitrel - Items.xml" <<'XML'
<Navitrel><Items>
<Item><Type>ShortCut</Type><Name>Read me.txt</Name><Path>C:\navitrel-demo\Read me.txt</Path></Item>
<Item><Type>ShortCut</Type><Name>Demo folder</Name><Path>C:\navitrel-demo</Path></Item>
<Item><Type>Separator</Type></Item>
<Item><Type>ShortCut</Type><Name>Windows</Name><Path>C:\windows</Path></Item>
<Item><Type>ShortCut</Type><Name>Computer</Name><Path>::{20D04FE0-3AEA-1069-A2D8-08002B30309D}</Path></Item>
</Items></Navitrel>
XML
  cat > "$bar/Navitrel - Settings.xml" <<'XML'
<Navitrel><Settings>
<Items><DataDisplay>228</DataDisplay></Items>
<ToolTips><Enabled>1</Enabled><HoverTime>300</HoverTime><Opacity>90</Opacity><FadeSpeed>4</FadeSpeed></ToolTips>
</Settings></Navitrel>
XML
  log "bar files for trying the mouse written to $bar"
}

program=host
shot=""
try_mouse=0
readme_pictures=0
while [ $# -gt 0 ]; do
  case "$1" in
    powerdusk) program=powerdusk ;;
    dock) program=dock ;;
    host|navitrel) program=host ;;
    --screenshot)
      if [ $# -ge 2 ] && [[ $2 == *.[pP][nN][gG] ]]; then
        shot=$(realpath -m "$2"); shift
      else
        readme_pictures=1
      fi ;;
    --try-mouse) try_mouse=1 ;;
    -h|--help) usage ;;
    *) usage ;;
  esac
  shift
done

# The README's pictures: a script of their own, with its own prefix.
if [ "$readme_pictures" -eq 1 ]; then
  [ -z "$shot" ] && [ "$try_mouse" -eq 0 ] && [ "$program" = host ] || usage
  exec bash "$ROOT/scripts/screenshots.sh"
fi

bash "$ROOT/scripts/build.sh"
# Every program the build and these scripts run must come from PACKAGES.
bash "$ROOT/scripts/check-tools.sh"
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

[ "$try_mouse" -eq 1 ] && [ "$program" != powerdusk ] && seed_mouse_demo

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
  dock)
    log "registering navitrel.dll"
    wine regsvr32 /s "$(winepath -w "$x64/navitrel.dll")"
    if [ -n "$shot" ]; then
      wine "$x64/navitrel-dock.exe" &
      program_pid=$!
      # The host program finds the dock, saves it and closes it with WM_CLOSE
      # (the bar saves its files).
      status=0
      wine "$x64/navitrel-host.exe" --capture-window NavitrelDock "${shot_args[@]}" || status=$?
      wait "$program_pid" || true
      [ "$status" -eq 0 ] || exit "$status"
    else
      wine "$x64/navitrel-dock.exe"
    fi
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
