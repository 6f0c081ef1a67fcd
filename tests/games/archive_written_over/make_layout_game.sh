#!/usr/bin/env bash
# Packs two archives, v_ONE.zip and v_TWO.zip, of other layouts: grown.txt
# (first in both), m1.txt, m2.txt and tail.txt, whose lines name the member
# and the version ("m1.txt of version TWO, line 7"), and main.pzs. In
# v_ONE.zip the texts have 20000, 3000, 1500 and 4000 bytes; v_TWO.zip has
#   larger        each text 1000 bytes longer
#   smaller       each text 1000 bytes shorter
#   added-first   the same texts, after a member a_first.txt of 2500 bytes
#   taken-out     no m2.txt
# The archiver is pzpack (stored), Info-ZIP's zip (stored, or deflated) or
# 7-Zip (stored). GAME.DAT is a copy of v_ONE.zip an hour old, as a game's
# archive is when it is written over.
#
# usage: make_layout_game.sh PZPACK pzpack|zip|zip-deflated|7zip larger|smaller|added-first|taken-out
set -euo pipefail
pzpack=$1
archiver=$2
change=$3

source "$(dirname "$0")/member_text.sh"

for version in ONE TWO; do
  members=("grown.txt 20000" "m1.txt 3000" "m2.txt 1500" "tail.txt 4000")
  if [ "$version" = TWO ]; then
    case "$change" in
      larger) members=("grown.txt 21000" "m1.txt 4000" "m2.txt 2500" "tail.txt 5000") ;;
      smaller) members=("grown.txt 19000" "m1.txt 2000" "m2.txt 500" "tail.txt 3000") ;;
      added-first) members=("a_first.txt 2500" "${members[@]}") ;;
      taken-out) members=("grown.txt 20000" "m1.txt 3000" "tail.txt 4000") ;;
      *) echo "make_layout_game.sh: no change $change" >&2; exit 2 ;;
    esac
  fi
  mkdir "$version"
  names=()
  for member in "${members[@]}"; do
    read -r name size <<<"$member"
    text "$name" "$version" "$size" >"$version/$name"
    names+=("$name")
  done
  cp src/layout.pzs "$version/main.pzs"
  names+=(main.pzs)
  out="$PWD/v_$version.zip"
  case "$archiver" in
    pzpack) "$pzpack" archive --store "$out" "$version" >/dev/null ;;
    zip) (cd "$version" && zip -q -X -0 "$out" "${names[@]}") ;;
    zip-deflated) (cd "$version" && zip -q -X -9 "$out" "${names[@]}") ;;
    7zip) (cd "$version" && 7zz a -bd -bso0 -tzip -mx=0 "$out" "${names[@]}") ;;
    *) echo "make_layout_game.sh: no archiver $archiver" >&2; exit 2 ;;
  esac
  rm -r "$version"
done
cp v_ONE.zip GAME.DAT
touch -d '1 hour ago' GAME.DAT
rm -r src
