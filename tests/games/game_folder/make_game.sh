#!/usr/bin/env bash
# Lays the game out in its folder: its files packed into GAME.DAT (stored or
# deflated) or as its data directory DATA; and a folder "elsewhere" whose
# data directory and archive hold other files under the same names (shorter
# ones first, so that no member lies where the game's would), which the game
# must never read.
# usage: make_game.sh PZPACK stored|deflated|directory
set -euo pipefail
pzpack=$1 layout=$2
store=()
[ "$layout" = stored ] && store=(--store)

mkdir game decoy
cp src/main.pzs game/
printf 'function Init() { alert("the decoy ran"); }\n' >decoy/main.pzs
for n in 1 2; do
  printf "the game's note %s" "$n" >"game/note$n.txt"
  printf "var value = \"the game's module %s\";\n" "$n" >"game/module$n.pzs"
  "$pzpack" view "game/hero$n.PZV" --loop src/cel.png
  printf 'decoy %s' "$n" >"decoy/note$n.txt"
  printf 'var value = "decoy %s";\n' "$n" >"decoy/module$n.pzs"
done

mkdir elsewhere
"$pzpack" archive ${store[@]+"${store[@]}"} elsewhere/GAME.DAT decoy
mv decoy elsewhere/DATA
if [ "$layout" = directory ]; then
  mv game DATA
else
  "$pzpack" archive ${store[@]+"${store[@]}"} GAME.DAT game
  rm -r game
fi
rm -r src
