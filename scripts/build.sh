#!/usr/bin/env bash
# Installs what is missing and builds both architectures:
#   build/x64/  navitrel.dll, powerdusk.exe, navitrel-host.exe, tests, benchmarks
#   build/x86/  navitrel.dll, powerdusk.exe (compiled and linked; not run here)
# NAVITREL_ARCHS="x64" limits the build to one architecture.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_packages

for arch in ${NAVITREL_ARCHS:-x64 x86}; do
  case "$arch" in
    x64) toolchain=toolchain-x86_64.cmake ;;
    x86) toolchain=toolchain-i686.cmake ;;
    *) log "unknown architecture $arch"; exit 2 ;;
  esac
  dir="$BUILD_DIR/$arch"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$toolchain" >/dev/null
  fi
  # Progress lines are dropped; warnings and errors stay (pipefail keeps the status).
  cmake --build "$dir" -- -j"$(nproc)" 2>&1 | sed -E '/^\[[0-9]+\/[0-9]+\] /d'
done
log "built into $BUILD_DIR"
