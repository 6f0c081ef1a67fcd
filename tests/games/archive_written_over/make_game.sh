#!/usr/bin/env bash
# Packs two stored archives of the same layout with pzpack, v_ONE.zip and
# v_TWO.zip: main.pzs, m1.txt and m2.txt, whose texts are "version ONE" in
# the one and "version TWO" in the other, of one length, so that each
# member lies where it lies in the other. GAME.DAT is a copy of v_ONE.zip an
# hour old, as a game's archive is when it is written over.
#
# usage: make_game.sh PZPACK
set -euo pipefail
pzpack=$1
for version in ONE TWO; do
  mkdir "$version"
  cp src/main.pzs "$version/main.pzs"
  printf 'version %s' "$version" >"$version/m1.txt"
  printf 'version %s' "$version" >"$version/m2.txt"
  "$pzpack" archive --store "v_$version.zip" "$version" >/dev/null
  rm -r "$version"
done
if [ "$(stat -c %s v_ONE.zip)" != "$(stat -c %s v_TWO.zip)" ]; then
  echo "make_game.sh: the two archives differ in size" >&2
  exit 1
fi
cp v_ONE.zip GAME.DAT
touch -d '1 hour ago' GAME.DAT
rm -r src
