#!/usr/bin/env bash
# Fails when a file of navitrel/ includes a header of a layer above its own or
# of a sibling layer. Layers, lowest first:
#   support, resources  <-  model  <-  persist  <-  bar | ui  <-  server
# bar and ui stand side by side and include neither each other.
# The programs beside navitrel.dll, dock/ and host/ (with host/shots/), reach
# the band through COM: of navitrel/ they include support/ headers and the
# band's COM interface (the type library's header) only.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

rank() {
  case "$1" in
    support|resources) echo 0 ;;
    model) echo 1 ;;
    persist) echo 2 ;;
    bar|ui) echo 3 ;;
    server) echo 4 ;;
    *) echo "" ;;
  esac
}

status=0
cd "$root/navitrel"
while IFS=: read -r file line text; do
  from=${file%%/*}
  to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*/\1/' <<<"$text")
  [ "$to" = "$from" ] && continue
  from_rank=$(rank "$from"); to_rank=$(rank "$to")
  if [ -z "$from_rank" ]; then
    echo "check-layers: navitrel/$file is in no known layer ($from)" >&2; status=1; continue
  fi
  if [ -z "$to_rank" ] || [ "$to_rank" -ge "$from_rank" ]; then
    echo "check-layers: navitrel/$file:$line includes $to/ from $from/: $text" >&2
    status=1
  fi
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' --include='*.h' --include='*.cpp' --include='*.rc' . | sed 's#^\./##')

# The band's COM interface, as the programs beside navitrel.dll see it.
band_interface='^Navitrel_h\.h$'
for program in dock host; do
  cd "$root/$program"
  while IFS=: read -r file line text; do
    to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/' <<<"$text")
    case "$to" in
      support/*) continue ;;
    esac
    grep -qE "$band_interface" <<<"$to" && continue
    # Its own headers, by name from its own folder (host/shots/ also from host/).
    if [[ "$to" != */* ]] && { [ -f "$(dirname "$file")/$to" ] || [ -f "$to" ]; }; then continue; fi
    echo "check-layers: $program/$file:$line includes $to: $text" >&2
    status=1
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' --include='*.h' --include='*.cpp' --include='*.rc' . | sed 's#^\./##')
done

[ "$status" -eq 0 ] && echo "check-layers: every include points down" >&2
exit "$status"
