#!/usr/bin/env bash
# Packs two archives of one size and other layouts with Info-ZIP's zip -9,
# v_A.zip and v_B.zip: five deflated members d1.txt to d5.txt, whose lines
# name the member and the version ("d2.txt of version B, line 7"), of other
# sizes in each, then main.pzs (src/racing.pzs after a line giving it those
# sizes), then pad.bin, stored, of the size that makes the archives as long
# as each other. GAME.DAT is a copy of v_A.zip an hour old, as a game's
# archive is when it is written over.
#
# usage: make_racing_game.sh
set -euo pipefail

source "$(dirname "$0")/member_text.sh"

# pack VERSION PAD "SIZES": v_VERSION.zip with d1.txt... of those sizes.
pack() {
  rm -rf "$1" "v_$1.zip"
  mkdir "$1"
  local n=1
  for size in $3; do
    text "d$n.txt" "$1" "$size" >"$1/d$n.txt"
    n=$((n + 1))
  done
  { echo "var sizes = {A: [${sizes_a// /, }], B: [${sizes_b// /, }]};"; cat src/racing.pzs; } >"$1/main.pzs"
  head -c "$2" /dev/zero | tr '\0' p >"$1/pad.bin"
  (cd "$1" && touch -d '2026-01-01' ./* && zip -q -X -9 "../v_$1.zip" d1.txt d2.txt d3.txt d4.txt d5.txt main.pzs &&
    zip -q -X -0 "../v_$1.zip" pad.bin)
  rm -r "$1"
}

sizes_a="5000 9000 3000 7000 2000"
sizes_b="7000 4000 6000 2500 8000"
pack A 0 "$sizes_a"
pack B 0 "$sizes_b"
a=$(stat -c %s v_A.zip)
b=$(stat -c %s v_B.zip)
if [ "$a" -lt "$b" ]; then pack A $((b - a)) "$sizes_a"; else pack B $((a - b)) "$sizes_b"; fi
if [ "$(stat -c %s v_A.zip)" != "$(stat -c %s v_B.zip)" ]; then
  echo "make_racing_game.sh: the two archives differ in size" >&2
  exit 1
fi
cp v_A.zip GAME.DAT
touch -d '1 hour ago' GAME.DAT
rm -r src
