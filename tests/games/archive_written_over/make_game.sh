#!/usr/bin/env bash
# Packs two archives of the same layout, v_ONE.zip and v_TWO.zip: main.pzs,
# m1.txt and m2.txt, whose texts are "version ONE" in the one and "version
# TWO" in the other, each followed by 400 spaces (so that zip deflates them),
# of one length, so that each member lies where it lies in the other. The
# archiver is pzpack (stored), Info-ZIP's zip (stored, or deflated: the two
# texts deflate to the same size) or 7-Zip (stored).
# GAME.DAT is a copy of v_ONE.zip an hour old, as a game's archive is when
# it is written over.
#
# usage: make_game.sh PZPACK pzpack|zip|zip-deflated|7zip
set -euo pipefail
pzpack=$1
archiver=$2
for version in ONE TWO; do
  mkdir "$version"
  cp src/main.pzs "$version/main.pzs"
  printf 'version %s%400s' "$version" "" >"$version/m1.txt"
  printf 'version %s%400s' "$version" "" >"$version/m2.txt"
  out="$PWD/v_$version.zip"
  case "$archiver" in
    pzpack) "$pzpack" archive --store "$out" "$version" >/dev/null ;;
    # The same times in both, so that the archives differ in the texts alone.
    zip) (cd "$version" && touch -d '2026-01-01' ./* && zip -q -X -0 "$out" main.pzs m1.txt m2.txt) ;;
    zip-deflated) (cd "$version" && touch -d '2026-01-01' ./* && zip -q -X -9 "$out" main.pzs m1.txt m2.txt) ;;
    7zip) (cd "$version" && touch -d '2026-01-01' ./* && 7zz a -bd -bso0 -tzip -mx=0 "$out" main.pzs m1.txt m2.txt) ;;
    *) echo "make_game.sh: no archiver $archiver" >&2; exit 2 ;;
  esac
  rm -r "$version"
done
if [ "$(stat -c %s v_ONE.zip)" != "$(stat -c %s v_TWO.zip)" ]; then
  echo "make_game.sh: the two archives differ in size" >&2
  exit 1
fi
cp v_ONE.zip GAME.DAT
touch -d '1 hour ago' GAME.DAT
rm -r src
