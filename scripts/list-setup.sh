#!/usr/bin/env bash
# Lists what each built setup program holds, from makensis's report beside it
# (build/<arch>/navitrel-setup-<arch>.log), and fails when a file is missing
# or the setup was made for the wrong target.
#   scripts/list-setup.sh [arch ...]   (default: the architectures built)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The machine type in a Windows program's header: 8664 for x64, 14c for x86.
pe_machine() {
  local offset
  offset=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -t x2 -j $((offset + 4)) -N 2 "$1" | tr -d ' ' | sed 's/^0*//'
}

expected=(navitrel.dll powerdusk.exe config.ini readme.html install.html uninstall.exe)
status=0
for arch in ${*:-${NAVITREL_ARCHS:-x64 x86}}; do
  case "$arch" in
    x64) target=amd64-unicode machine=8664 menu='Navitrel' run='Navitrel Dock' ;;
    x86) target=x86-unicode machine=14c menu='Navitrel (32-bit)' run='Navitrel Dock (32-bit)' ;;
    *) log "unknown architecture $arch"; exit 2 ;;
  esac
  report="$BUILD_DIR/$arch/navitrel-setup-$arch.log"
  setup="$BUILD_DIR/$arch/navitrel-setup-$arch.exe"
  if [ ! -s "$report" ] || [ ! -s "$setup" ]; then
    log "navitrel-setup-$arch.exe was not built"
    status=1
    continue
  fi
  # File: "name" ... and File: "source"->"name" ...; the uninstaller is written at run time.
  mapfile -t files < <(sed -n -E -e 's/^File: "([^"]*)"->"([^"]*)".*/\2/p' -e 's/^File: "([^"]*)".*/\1/p' \
                         -e 's/^WriteUninstaller: "\$INSTDIR\\(.*)"$/\1/p' "$report" | sort -u)
  echo "navitrel-setup-$arch.exe ($(stat -c %s "$setup") bytes, $(grep -o 'writing output ([^)]*)' "$report" | sed -E 's/writing output \((.*)\)/\1/')):"
  printf '  %s\n' "${files[@]}"
  grep -q "writing output ($target)" "$report" || { log "navitrel-setup-$arch.exe is not a $target setup"; status=1; }
  # The packed programs are the ones of this build folder.
  for program in navitrel.dll powerdusk.exe; do
    [ "$(pe_machine "$BUILD_DIR/$arch/$program")" = "$machine" ] || { log "$arch/$program is not an $arch program"; status=1; }
  done
  # Each setup has a Start-menu folder and a sign-in entry of its own: the
  # Start menu and the user's Run key are shared by both architectures.
  if grep '^CreateShortcut: ' "$report" | grep -qv "^CreateShortcut: \"\\\$SMPROGRAMS\\\\$menu\\\\"; then
    log "navitrel-setup-$arch.exe makes shortcuts outside its Start-menu folder \"$menu\""; status=1
  fi
  grep -qF "\\Run\\$run=" "$report" || { log "navitrel-setup-$arch.exe has no sign-in entry \"$run\""; status=1; }
  for name in "${expected[@]}"; do
    printf '%s\n' "${files[@]}" | grep -qx "$name" || { log "navitrel-setup-$arch.exe lacks $name"; status=1; }
  done
done
exit "$status"
