#!/usr/bin/env bash
# Makes the README's pictures again (scripts/demo.sh --screenshot runs this):
#
#   docs/bar.png          a folder window with the bar: folders, files, a
#                         separator and a shortcut with a picture of its own
#   docs/bar-tooltip.png  the same bar showing pictures only, the pointer
#                         resting on a row and its fading tooltip shown
#   docs/options.png      the options sheet, opened from the bar's menu
#   docs/bar-150.png      the bar in a folder window at 150 % (LogPixels 144)
#   docs/bar-dark.png     the bar in its default colours with the dark app mode on
#   docs/powerdusk.png    Powerdusk with the sample config.ini and pictures
#
#   scripts/screenshots.sh [FOLDER]    (default: docs/)
#
# Everything runs under Wine on a private display, in a prefix of its own
# ($NAVITREL_BUILD_DIR/screenshots-prefix) holding only the sample files
# written here, so the pictures come out the same on each run (but for font
# rendering). Each program is closed as a user would close it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

out=$(realpath -m "${1:-$ROOT/docs}")

# The pictures come from the x64 build, the one that runs here.
NAVITREL_ARCHS=x64 bash "$ROOT/scripts/build.sh"
NAVITREL_ARCHS=x64 bash "$ROOT/scripts/check-tools.sh"

export WINEPREFIX="$BUILD_DIR/screenshots-prefix"
prepare_prefix
trap stop_session EXIT
export NAVITREL_PRIVATE_DISPLAY=1
ensure_display
start_wineserver

x64="$BUILD_DIR/x64"
shots="$x64/navitrel-shots.exe"
mkdir -p "$out"

log "registering navitrel.dll in $WINEPREFIX"
wine regsvr32 /s "$(winepath -w "$x64/navitrel.dll")"

# ---- Sample files -------------------------------------------------------

# What the bar's shortcuts point at, and what the folder area lists.
work="$WINEPREFIX/drive_c/Work"
rm -rf "$work"
mkdir -p "$work/Projects" "$work/Reports" "$work/Photos" "$work/Pictures"
printf 'Agenda for Monday.\r\n' > "$work/Meeting notes.txt"
printf 'Call the printer people.\r\n' > "$work/To do.txt"
printf 'Quarterly figures.\r\n' > "$work/Figures.txt"
wine "$shots" pictures 'C:\Work\Pictures'

appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')")
bar="$appdata/Navitrel"
mkdir -p "$bar"

# The bar's rows, written before each picture (the bar saves its files when
# its window closes).
write_items() {
  cat > "$bar/Navitrel - Items.xml" <<'XML'
<Navitrel><Items>
<Item><Type>ShortCut</Type><Name>Favourites</Name><Path>C:\Work</Path><Bitmap>C:\Work\Pictures\star.png</Bitmap></Item>
<Item><Type>ShortCut</Type><Name>Computer</Name><Path>::{20D04FE0-3AEA-1069-A2D8-08002B30309D}</Path></Item>
<Item><Type>Separator</Type></Item>
<Item><Type>ShortCut</Type><Name>Projects</Name><Path>C:\Work\Projects</Path></Item>
<Item><Type>ShortCut</Type><Name>Reports</Name><Path>C:\Work\Reports</Path></Item>
<Item><Type>ShortCut</Type><Name>Photos</Name><Path>C:\Work\Photos</Path></Item>
<Item><Type>Separator</Type></Item>
<Item><Type>ShortCut</Type><Name>Meeting notes</Name><Path>C:\Work\Meeting notes.txt</Path></Item>
<Item><Type>ShortCut</Type><Name>To do</Name><Path>C:\Work\To do.txt</Path></Item>
</Items></Navitrel>
XML
}

# Names beside pictures (DataDisplay 229), or pictures only with the fading
# tooltip (228).
write_settings() {
  local display=$1
  cat > "$bar/Navitrel - Settings.xml" <<XML
<Navitrel><Settings>
<Items><DataDisplay>$display</DataDisplay></Items>
<ToolTips><Enabled>1</Enabled><HoverTime>300</HoverTime><Opacity>90</Opacity><FadeSpeed>4</FadeSpeed></ToolTips>
</Settings></Navitrel>
XML
}

# ---- The pictures --------------------------------------------------------

failed=0
# shoot NAME SCENE [ARGS...]: one picture of the bar into $out/NAME.
shoot() {
  local name=$1 scene=$2
  shift 2
  rm -f "$out/$name"
  wine "$shots" "$scene" "$(winepath -w "$out/$name")" --folder 'C:\Work' --title Work "$@" ||
    { log "no $name"; failed=1; return 0; }
  log "saved $out/$name"
}

write_items; write_settings 229
shoot bar.png bar
write_items; write_settings 228
shoot bar-tooltip.png tooltip --row 0
write_items; write_settings 229
shoot options.png options

# At 150 %: Wine gives the DPI of LogPixels to the programs it starts.
desktop='HKCU\Control Panel\Desktop'
wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
write_items; write_settings 229
shoot bar-150.png bar
wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1

# The dark app mode: a bar in its default colours is drawn dark.
personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
wine reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null 2>&1
write_items; write_settings 229
shoot bar-dark.png bar
wine reg delete "$personalize" /v AppsUseLightTheme /f >/dev/null 2>&1

# Powerdusk reads config.ini beside itself: a copy with the sample config.ini
# of the setup program and the sample pictures.
launcher="$WINEPREFIX/drive_c/Powerdusk"
rm -rf "$launcher"
mkdir -p "$launcher"
cp "$x64/powerdusk.exe" "$launcher/"
sed -e 's/^;Picture=.*/Picture=dusk.jpg/' -e 's/^;Icon=.*/Icon=powerdusk.ico/' \
  "$ROOT/installer/config.ini" > "$launcher/config.ini"
cp "$work/Pictures/dusk.jpg" "$work/Pictures/powerdusk.ico" "$launcher/"
rm -f "$out/powerdusk.png"
wine 'C:\Powerdusk\powerdusk.exe' &
launcher_pid=$!
# The host program waits for the window, saves it and closes it with WM_CLOSE.
if wine "$x64/navitrel-host.exe" --capture-window TForm1 --screenshot "$(winepath -w "$out/powerdusk.png")"; then
  log "saved $out/powerdusk.png"
else
  log "no powerdusk.png"
  failed=1
fi
wait "$launcher_pid" || true

exit "$failed"
