#!/usr/bin/env bash
# Lists what each built setup program holds, from makensis's report beside it
# (build/<arch>/navitrel-setup-<arch>.log), and fails when a file is missing
# or the setup was made for the wrong target.
#   scripts/list-setup.sh [arch ...]   (default: the architectures built)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

expected=(navitrel.dll powerdusk.exe config.ini readme.html install.html uninstall.exe)
status=0
for arch in ${*:-${NAVITREL_ARCHS:-x64 x86}}; do
  case "$arch" in
    x64) target=amd64-unicode ;;
    x86) target=x86-unicode ;;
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
  for name in "${expected[@]}"; do
    printf '%s\n' "${files[@]}" | grep -qx "$name" || { log "navitrel-setup-$arch.exe lacks $name"; status=1; }
  done
done
exit "$status"
