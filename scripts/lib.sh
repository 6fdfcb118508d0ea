# Shared by the project's scripts: paths, packages, the Wine prefix and the display.
# Source it; it defines functions and sets ROOT, BUILD_DIR and WINEPREFIX.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# NAVITREL_BUILD_DIR lets several builds live side by side (default: build/).
BUILD_DIR=${NAVITREL_BUILD_DIR:-$ROOT/build}
export WINEPREFIX=${WINEPREFIX:-$BUILD_DIR/wineprefix}
export WINEDEBUG=-all
export WINEARCH=win64
# winemenubuilder would copy Start-menu shortcuts made in the prefix (the
# installer test makes some) into the desktop's menus outside Wine.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Compiler cache: paths below the checkout are hashed relative to it, so
# several checkouts of the project share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
# The precompiled system headers are included with -include: without these the
# cache leaves every file that uses them uncached.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}

PACKAGES=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
          wine wine64 libwine-dev xvfb xauth x11-utils fonts-liberation fonts-wine
          cmake ninja-build googletest imagemagick ccache nsis cmark-gfm)

# Programs the scripts (and cmake/wine-run.sh) run themselves; what the build
# files run is read from them. scripts/check-tools.sh checks that each comes
# from PACKAGES or the base system: add a program here when a script starts
# using it. Left out: apt-get and sudo, which install PACKAGES in the first place.
SCRIPT_PROGRAMS=(bash env dirname basename realpath readlink id nproc mktemp mkfifo mkdir
                 cp rm touch cat tee sed grep sort find od tr stat dpkg dpkg-query
                 cmake ctest ninja wine wineserver wineboot winepath Xvfb xdpyinfo)

log() { echo "[$(basename "$0")] $*" >&2; }

# Installs whatever of PACKAGES is missing (as root directly, else with sudo).
install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Prepares the private prefix once: base install, unmanaged windows, fonts.
prepare_prefix() {
  local ready="$WINEPREFIX/.navitrel-prefix-ready"
  [ -f "$ready" ] && return 0
  log "preparing Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  local reg
  reg=$(mktemp --suffix=.reg)
  cat > "$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"
REG
  wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1
  wineserver -w
  rm -f "$reg"
  touch "$ready"
}

XVFB_PID=""
# Uses $DISPLAY when it answers; otherwise, or when NAVITREL_PRIVATE_DISPLAY=1
# (always for the tests), starts a private Xvfb.
ensure_display() {
  if [ -n "${DISPLAY:-}" ] && [ "${NAVITREL_PRIVATE_DISPLAY:-0}" != 1 ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local num
  read -r -t 20 num <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$num" ]; then
    log "Xvfb did not start"
    return 1
  fi
  export DISPLAY=":$num"
}

# Keeps one Wine server alive for the whole run (each program then starts fast).
start_wineserver() {
  # Exits 2 when a server already runs for this prefix; that one serves as well.
  wineserver -p 2>/dev/null || true
  wine cmd /c exit >/dev/null 2>&1 || true
}

stop_session() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
