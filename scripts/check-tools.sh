#!/usr/bin/env bash
# Checks that every program the build and the scripts run comes from a package
# in PACKAGES (scripts/lib.sh), from a package one of those depends on, or from
# the base system every Debian machine has (Essential or Priority: required).
# A program from anywhere else works only on the machine where someone put it.
#
# Run after configuring. It reads, for each architecture:
#   the command lines ninja gives for build/<arch> (ninja -t commands):
#     compilers, resource and IDL compilers, archiver, link steps and every
#     custom command;
#   build/<arch>/**/CTestTestfile.cmake: what ctest starts;
# adds what the compiler drivers and windres start in turn (assembler, linker,
# preprocessor), and SCRIPT_PROGRAMS from scripts/lib.sh.
#
#   scripts/check-tools.sh [--list] [arch...]   (default: $NAVITREL_ARCHS, else x64 x86)
#       --list also prints each program with its file and package.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

list=0
if [ "${1:-}" = --list ]; then list=1; shift; fi
archs=("$@")
[ ${#archs[@]} -gt 0 ] || read -ra archs <<<"${NAVITREL_ARCHS:-x64 x86}"

# ---- What the build files run -------------------------------------------

# Prints every command line the build runs, as ninja itself expands them (those
# of all its targets and the one that configures the build again), without the
# words that name no program: options (but -E, as in "cmake -E env") and the
# files a command reads or writes. The lines of one kind then become one.
ninja_commands() {
  local char='([^ \\"'\'']|\\.|"[^"]*"|'\''[^'\'']*'\'')'
  local files='(cpp|c|obj|o|d|h|hxx|rc|res|a|exe|dll|idl|tlb|cmake|in|md|manifest|def|ico|png|xml)'
  { ninja -C "$1" -t commands; ninja -C "$1" -t commands build.ninja; } |
    sed -E -e "s/ -(E$char|[^E \\\"'])$char*//g" \
           -e ':a' -e "s/ $char+\\.$files( |\$)/\\3/" -e 'ta' | sort -u
}

# Prints the commands ctest starts (the test programs or their emulator).
ctest_commands() {
  find "$1" -name CTestTestfile.cmake -exec \
    sed -n -E 's/^add_test\((\[=\[[^]]*\]=\]|[^ ]+)[[:space:]]+"?([^" )]+).*/\2/p' {} + | sort -u
}

# Splits shell command lines (one a line) into simple commands, appended to
# SIMPLE_COMMANDS: the words of each joined by \x1f, quotes and backslashes undone.
SIMPLE_COMMANDS=()
split_commands() {
  local s=$1 out="" word="" q="" c i inword=0 sep=$'\x1f'
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    if [ -n "$q" ]; then
      if [ "$c" = "$q" ]; then q=""
      elif [ "$q" = '"' ] && [ "$c" = '\' ]; then i=$((i + 1)); word+=${s:i:1}
      else word+=$c; fi
      continue
    fi
    case "$c" in
      \'|\") q=$c; inword=1 ;;
      \\) i=$((i + 1)); word+=${s:i:1}; inword=1 ;;
      ' '|$'\t')
        [ "$inword" = 1 ] && out+=$word$sep
        word=""; inword=0 ;;
      ';'|'&'|'|'|'('|')'|$'\n')
        [ "$inword" = 1 ] && out+=$word$sep
        word=""; inword=0
        [ -n "$out" ] && SIMPLE_COMMANDS+=("$out")
        out="" ;;
      *) word+=$c; inword=1 ;;
    esac
  done
  [ "$inword" = 1 ] && out+=$word$sep
  [ -n "$out" ] && SIMPLE_COMMANDS+=("$out")
  return 0
}

declare -A shell_builtins=()
while read -r b; do shell_builtins[$b]=1; done < <(compgen -b)

# Sets PROGRAMS to what a simple command runs: its first word after any
# VAR=value, none for a shell builtin; "cmake -E env ... PROGRAM" runs PROGRAM too.
PROGRAMS=()
programs_of() {
  local words w i=0
  PROGRAMS=()
  IFS=$'\x1f' read -ra words <<<"$1"
  while [ $i -lt ${#words[@]} ]; do
    w=${words[i]}
    if [[ "$w" =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; then i=$((i + 1)); continue; fi
    [ -n "${shell_builtins[$w]:-}" ] && return 0
    PROGRAMS+=("$w")
    [ "${w##*/}" = cmake ] && [ "${words[i+1]:-}" = -E ] && [ "${words[i+2]:-}" = env ] || return 0
    i=$((i + 3))
    while [ $i -lt ${#words[@]} ] && [[ "${words[i]}" == --* ]]; do i=$((i + 1)); done
  done
}

# Prints what a program of the build starts in turn: a gcc driver its
# assembler, compilers proper and linker; windres the gcc of its target,
# which it runs as its preprocessor.
helpers_of() {
  local prog=$1 name=${1##*/} libexec p
  case "$name" in
    *-gcc|*-gcc-posix|*-g++|*-g++-posix)
      "$prog" -print-prog-name=as
      "$prog" -print-prog-name=ld
      libexec=$("$prog" -print-prog-name=cc1plus)
      libexec=${libexec%/*}
      for p in cc1 cc1plus collect2; do
        [ -x "$libexec/$p" ] && echo "$libexec/$p"
      done ;;
    *-windres) echo "${name%windres}gcc" ;;
  esac
  return 0
}

# ---- Who owns a program ---------------------------------------------------

declare -A installed=() base=() depends=() providers=() allowed=()

load_package_db() {
  local status pkg essential priority provides deps v us=$'\x1f'
  # \x1f between fields: with a tab, read would merge the empty ones.
  while IFS=$'\x1f' read -r status pkg essential priority provides deps; do
    [ "${status:0:2}" = ii ] || continue
    installed[$pkg]=1
    if [ "$essential" = yes ] || [ "$priority" = required ]; then base[$pkg]=1; fi
    depends[$pkg]+="$deps, "
    IFS=',' read -ra provides <<<"$provides"
    for v in "${provides[@]}"; do
      v=${v%%(*}; v=${v//[[:space:]]/}
      [ -n "$v" ] && providers[$v]+=" $pkg"
    done
  done < <(dpkg-query -W -f="\${db:Status-Abbrev}$us\${Package}$us\${Essential}$us\${Priority}$us\${Provides}$us\${Pre-Depends}, \${Depends}\n")
}

# Marks PACKAGES and what they need, as apt installs it without recommends:
# of "a | b" the first that is here (a real package, or what provides it).
close_over_packages() {
  local queue=("${PACKAGES[@]}") pkg groups group alts a picked next
  while [ ${#queue[@]} -gt 0 ]; do
    pkg=${queue[0]}; queue=("${queue[@]:1}")
    [ -n "${allowed[$pkg]:-}" ] && continue
    allowed[$pkg]=1
    IFS=',' read -ra groups <<<"${depends[$pkg]:-}"
    for group in "${groups[@]}"; do
      IFS='|' read -ra alts <<<"$group"
      picked=()
      for a in "${alts[@]}"; do
        a=${a%%(*}; a=${a%%:*}; a=${a//[[:space:]]/}
        [ -n "$a" ] || continue
        if [ -n "${installed[$a]:-}" ]; then picked=("$a"); break; fi
        if [ -n "${providers[$a]:-}" ]; then read -ra picked <<<"${providers[$a]}"; break; fi
      done
      for next in "${picked[@]}"; do
        [ -n "${allowed[$next]:-}" ] || queue+=("$next")
      done
    done
  done
}

# Sets FORMS to the same file under /usr and under / (Debian's merged /usr:
# dpkg may know either name).
FORMS=()
path_forms() {
  local p
  for p in "$@"; do
    FORMS+=("$p")
    case "$p" in
      /usr/bin/*|/usr/sbin/*|/usr/lib/*|/usr/lib64/*) FORMS+=("${p#/usr}") ;;
      /bin/*|/sbin/*|/lib/*|/lib64/*) FORMS+=("/usr$p") ;;
    esac
  done
}

# Searches PATH as the shell would, without a subshell.
find_in_path() {
  local d
  FOUND=""
  if [[ "$1" == */* ]]; then FOUND=$1; return 0; fi
  IFS=':' read -ra dirs <<<"$PATH"
  for d in "${dirs[@]}"; do
    if [ -f "${d:-.}/$1" ] && [ -x "${d:-.}/$1" ]; then FOUND=${d:-.}/$1; return 0; fi
  done
}

# ---- The check ------------------------------------------------------------

declare -A origin=()   # program as named -> who runs it
order=()
add_program() {
  [ -n "${origin[$1]:-}" ] && return 1
  origin[$1]=$2; order+=("$1")
}

for arch in "${archs[@]}"; do
  dir="$BUILD_DIR/$arch"
  if [ ! -f "$dir/build.ninja" ]; then
    log "no $dir/build.ninja: configure first (scripts/build.sh)"
    exit 2
  fi
  SIMPLE_COMMANDS=()
  split_commands "$(ninja_commands "$dir")"
  for cmd in "${SIMPLE_COMMANDS[@]}"; do
    programs_of "$cmd"
    for prog in "${PROGRAMS[@]}"; do
      add_program "$prog" "build/$arch" || continue
      while IFS= read -r helper; do
        add_program "$helper" "build/$arch, started by ${prog##*/}" || true
      done < <(helpers_of "$prog")
    done
  done
  while IFS= read -r prog; do
    add_program "$prog" "ctest in build/$arch" || true
  done < <(ctest_commands "$dir")
done
# Ninja runs each command line through /bin/sh.
add_program /bin/sh "ninja" || true
for prog in "${SCRIPT_PROGRAMS[@]}"; do
  add_program "$prog" "the scripts" || true
done

failures=0
fail() { log "$*"; failures=$((failures + 1)); }

# Each program's path as found, then with its links resolved (one readlink).
named=() paths=()
for prog in "${order[@]}"; do
  find_in_path "$prog"
  if [ -z "$FOUND" ] || [ ! -x "$FOUND" ]; then
    fail "$prog (run by ${origin[$prog]}) is not installed: add its package to PACKAGES in scripts/lib.sh"
    continue
  fi
  named+=("$prog"); paths+=("$FOUND")
done
reals=()
[ ${#paths[@]} -eq 0 ] || mapfile -t reals < <(readlink -f "${paths[@]}")

declare -A candidates=()   # program -> its file's names, \x1f between
checked=() queries=()
for i in "${!named[@]}"; do
  prog=${named[i]} real=${reals[i]}
  # The project's own scripts and programs (cmake/wine-run.sh, built tools).
  case "$real" in "$ROOT"/*|"$BUILD_DIR"/*) continue ;; esac
  FORMS=()
  path_forms "$real" "${paths[i]}"
  printf -v 'candidates[$prog]' '%s\x1f' "${FORMS[@]}"
  queries+=("${FORMS[@]}")
  checked+=("$prog")
done

# One dpkg -S for all files: "pkg[:arch][, pkg...]: /path".
declare -A owner=()
if [ ${#queries[@]} -gt 0 ]; then
  while IFS= read -r line; do
    [[ "$line" == diversion* ]] && continue
    owner[${line#*: }]=${line%%: *}
  done < <(dpkg -S "${queries[@]}" 2>/dev/null || true)
fi

load_package_db
close_over_packages

for prog in "${checked[@]}"; do
  IFS=$'\x1f' read -ra forms <<<"${candidates[$prog]}"
  pkgs=""
  for f in "${forms[@]}"; do
    if [ -n "${owner[$f]:-}" ]; then pkgs=${owner[$f]}; break; fi
  done
  if [ -z "$pkgs" ]; then
    fail "$prog (${forms[0]}, run by ${origin[$prog]}) belongs to no Debian package: it was put there by hand"
    continue
  fi
  ok=0
  IFS=',' read -ra owners <<<"$pkgs"
  for p in "${owners[@]}"; do
    p=${p// /}; p=${p%%:*}
    if [ -n "${allowed[$p]:-}" ] || [ -n "${base[$p]:-}" ]; then ok=1; fi
  done
  [ "$list" = 1 ] && printf '%-50s %-60s %s\n' "$prog" "${forms[0]}" "${pkgs// /}"
  if [ "$ok" = 0 ]; then
    fail "$prog (${forms[0]}, run by ${origin[$prog]}) comes from the package ${pkgs// /}, which is neither in PACKAGES (scripts/lib.sh) nor needed by one of them"
  fi
done

if [ "$failures" -gt 0 ]; then
  log "$failures program(s) from outside PACKAGES: a fresh machine would not have them"
  exit 1
fi
log "${#checked[@]} programs, each from PACKAGES or the base system (${archs[*]})"
