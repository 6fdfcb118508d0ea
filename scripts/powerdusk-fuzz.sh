#!/usr/bin/env bash
# Starts Powerdusk on mutated and random config.ini files: each file is put beside
# a fresh copy of powerdusk.exe and the program must open (it is then closed) or
# refuse with a message box that names config.ini (it is dismissed); it must never
# crash or hang.
#   scripts/powerdusk-fuzz.sh --short
#       one round of 30 files from the fixed seed 1 (scripts/test.sh runs this)
#   scripts/powerdusk-fuzz.sh [rounds (default 20, 120 files each)] [first seed (default 1)]
# Each round's files stay under build/powerdusk-fuzz/seed-<n>/; rerun one with
#   POWERDUSK_FUZZ_CASES=<Windows path of that folder> \
#     wine build/x64/test_powerdusk.exe --gtest_filter='ConfigFuzzFile.case007_long_ini'
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ "${1:-}" = "--short" ]; then
  rounds=1 seed=1 files=30
else
  rounds=${1:-20} seed=${2:-1} files=120
fi

# --- Values that have broken INI readers and window layouts -----------------

NUMBERS=(2147483647 -2147483648 2147483648 -2147483649 99999999999999999999 -1 0 -500
         100000 65535 32767 32768 -32768 -32769 1 7 400 "" " 12" "+0" "1e9" "0x10" "12abc"
         "٣" "--5" "5-" "1.5")
COLOURS=("#FF0000" "#fff" "#GG0000" "#1234567" "red" "#" "" "# 00000" "#-10000" "FF0000#"
         "#00ff00" "##00000")
NAMES=("pic.bmp" "pic.ico" "missing.jpg" "CON" "NUL.bmp" "COM1.bmp" "LPT1.ico"
       '\\.\pipe\powerdusk.bmp' 'C:\' '..\..\..\x.bmp' "." "*" "?.bmp" 'a"b.bmp' "pic.BMP"
       "sub\\pic.bmp" "/pic.bmp" "Z:pic.bmp" "pic.bmp." "pic.bmp " "https://example.org/p.jpg")
KEYS=("Main Mode" "Main Picture" "Main Titel" "Main Icon" "Size wHeight" "Size wWidth"
      "Size dWidth" "Size dHeight" "Size bWidth" "Size bHeight" "Size dfont" "Size bfont"
      "Position wLeft" "position wTop" "position dleft" "position dtop" "position bleft"
      "position btop" "DropDownBox Font" "DropDownBox Color" "DropDownBox ShutDown"
      "DropDownBox Restart" "DropDownBox LogOff" "DropDownBox Sleep" "Save LastOption"
      "Button Font" "Button Color" "Button Text")

# The generator: a seeded linear congruential sequence in the shell itself (bash
# seeds $RANDOM afresh in every subshell). Functions that draw numbers run in the
# current shell and hand their result back in V, never through $(...).
STATE=1
rnd() { STATE=$(((STATE * 1103515245 + 12345) & 0x7fffffff)); R=$(((STATE >> 8) % $1)); }
pick() { local -n list=$1; rnd ${#list[@]}; V=${list[R]}; }
repeat() { local k; V=""; for ((k = 0; k < $2; k++)); do V+=$1; done; }

# A text of many characters: 10,000 of one, format directives, a long path.
long_text() {
  rnd 4
  case $R in
    0) repeat A 10000 ;;
    1) repeat '%s%n%x' 2500 ;;
    2) repeat 'dir\' 2000; V+=pic.bmp ;;
    3) repeat 'é' 5000 ;;
  esac
}

# A value for the key $2 of section $1.
hostile_value() {
  case "$2" in
    Mode|wHeight|wWidth|dWidth|dHeight|bWidth|bHeight|dfont|bfont|wLeft|wTop|dleft|dtop|bleft|btop|LastOption)
      rnd 8; if ((R == 0)); then long_text; else pick NUMBERS; fi ;;
    Color) pick COLOURS ;;
    Picture|Icon) rnd 8; if ((R == 0)); then long_text; else pick NAMES; fi ;;
    *) rnd 4; case $R in 0) long_text ;; 1) V="" ;; *) pick NAMES ;; esac ;;
  esac
}

# Every key with a usable value: the file the mutations start from.
valid_config() {
  printf '[Main]\r\nMode=1\r\nPicture=pic.bmp\r\nTitel=Good night\r\nIcon=pic.ico\r\n'
  printf '[Size]\r\nwHeight=200\r\nwWidth=400\r\ndWidth=200\r\ndHeight=22\r\nbWidth=80\r\n'
  printf 'bHeight=22\r\ndfont=9\r\nbfont=10\r\n[Position]\r\nwLeft=10\r\nwTop=20\r\n'
  printf 'dleft=8\r\ndtop=150\r\nbleft=300\r\nbtop=150\r\n[DropDownBox]\r\nFont=Arial\r\n'
  printf 'Color=#0000FF\r\nShutDown=Off\r\nRestart=Again\r\nLogOff=Bye\r\nSleep=Nap\r\n'
  printf '[Save]\r\nLastOption=2\r\n[Button]\r\nFont=Times New Roman\r\nColor=#FF0000\r\n'
  printf 'Text=Go\r\n'
}
mapfile -t VALID_LINES < <(valid_config | tr -d '\r')

# Keys in random sections and order, hostile values, some lines malformed.
random_config() {
  local lines i section key
  rnd 30; lines=$((R + 1))
  for ((i = 0; i < lines; i++)); do
    pick KEYS; section=${V% *} key=${V#* }
    rnd 12
    case $R in
      0) printf '[%s\r\n' "$section" ;;
      1) hostile_value "$section" "$key"; printf '=%s\r\n' "$V" ;;
      2) printf '%s\r\n' "$key" ;;
      3) long_text; printf '[%s]\r\n' "$V" ;;
      *) hostile_value "$section" "$key"; printf '[%s]\r\n%s=%s\r\n' "$section" "$key" "$V" ;;
    esac
  done
}

# The valid file with some values replaced and some sections left out.
replaced_config() {
  local section="" line key dropped=0
  for line in "${VALID_LINES[@]}"; do
    if [[ $line == \[*\] ]]; then
      section=${line:1:-1}
      rnd 5; dropped=$((R == 0))
      ((dropped)) || printf '%s\r\n' "$line"
      continue
    fi
    ((dropped)) && continue
    key=${line%%=*}
    rnd 3
    if ((R == 0)); then
      hostile_value "$section" "$key"; printf '%s=%s\r\n' "$key" "$V"
    else
      printf '%s\r\n' "$line"
    fi
  done
}

# V: printf escapes of $1 random bytes.
random_bytes() {
  local i hex
  V=""
  for ((i = 0; i < $1; i++)); do rnd 256; printf -v hex '\\x%02x' "$R"; V+=$hex; done
}

# The valid file with bytes overwritten and the end cut off.
mutated_bytes() {
  local file=$1 size changes i at
  valid_config > "$file"
  size=$(stat -c %s "$file")
  rnd 12; changes=$((R + 1))
  for ((i = 0; i < changes; i++)); do
    rnd "$size"; at=$R
    random_bytes 1
    printf "$V" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
  done
  rnd 2
  if ((R)); then rnd "$size"; truncate -s "$R" "$file"; fi
}

# UTF-16 files: valid with a byte-order mark, with lone surrogates, cut to an odd
# length, big-endian, or without a mark.
utf16_config() {
  local file=$1 text
  text=$(mktemp)
  replaced_config > "$text"
  rnd 5
  case $R in
    0) { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$text"; } > "$file" ;;
    1) { printf '\xff\xfe'; printf '[Main]\r\nTitel=' | iconv -t UTF-16LE
         printf '\x00\xd8\x41\x00\x00\xdc'
         printf '\r\n[Size]\r\nwWidth=' | iconv -t UTF-16LE
         printf '\x00\xd8'; printf '\r\n' | iconv -t UTF-16LE; } > "$file" ;;
    2) { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$text"; printf '\x41'; } > "$file" ;;
    3) { printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE "$text"; } > "$file" ;;
    4) iconv -f UTF-8 -t UTF-16LE "$text" > "$file" ;;
  esac
  rm -f "$text"
}

long_config() {
  local key
  printf '[Main]\r\n'
  for key in Titel Picture Icon; do long_text; printf '%s=%s\r\n' "$key" "$V"; done
  printf '[DropDownBox]\r\n'
  for key in Font ShutDown Color; do long_text; printf '%s=%s\r\n' "$key" "$V"; done
  long_text; printf '[Button]\r\nText=%s\r\n' "$V"
  repeat 9 10000; printf '[Size]\r\nwWidth=%s\r\n' "$V"
}

write_case() {
  local dir=$1 n=$2 kind=$3 name
  name=$(printf 'case%03d_%s' "$n" "$kind")
  case $kind in
    random) random_config > "$dir/$name.ini" ;;
    replaced) replaced_config > "$dir/$name.ini" ;;
    bytes) mutated_bytes "$dir/$name.ini" ;;
    binary) rnd 3000; random_bytes "$R"; printf "$V" > "$dir/$name.ini" ;;
    empty) : > "$dir/$name.ini" ;;
    utf16) utf16_config "$dir/$name.ini" ;;
    utf8bom) { printf '\xef\xbb\xbf'; replaced_config; } > "$dir/$name.ini" ;;
    long) long_config > "$dir/$name.ini" ;;
    # The driver makes a folder named config.ini in place of the file.
    directory) : > "$dir/$name.dir" ;;
  esac
}

KINDS=(random replaced bytes binary empty utf16 utf8bom long directory)
# After one of each, the kinds that vary most, the ones that vary little left out.
MORE_KINDS=(random random replaced replaced replaced bytes bytes binary utf16 utf8bom long)

NAVITREL_ARCHS=x64 bash "$ROOT/scripts/build.sh"
prepare_prefix
trap stop_session EXIT
ensure_display
start_wineserver

status=0
for ((round = 0; round < rounds; round++, seed++)); do
  dir="$BUILD_DIR/powerdusk-fuzz/seed-$seed"
  rm -rf "$dir"
  mkdir -p "$dir"
  STATE=$seed
  # Every kind once, then kinds at random.
  for ((n = 0; n < files; n++)); do
    if ((n < ${#KINDS[@]})); then kind=${KINDS[n]}; else pick MORE_KINDS; kind=$V; fi
    write_case "$dir" "$n" "$kind"
  done
  log "round $((round + 1)) of $rounds: $files config.ini files from seed $seed"
  POWERDUSK_FUZZ_CASES=$(winepath -w "$dir") wine "$BUILD_DIR/x64/test_powerdusk.exe" \
    --gtest_filter='ConfigFuzzFile.*' --gtest_brief=1 || status=1
done
exit "$status"
