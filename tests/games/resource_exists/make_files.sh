#!/usr/bin/env bash
# Lays out the game's resources, one file of each kind under every name the
# script asks for, in each place a resource can be found:
#   loose.E          a loose file beside DATA/
#   empty.E          an empty loose file, nothing else of that name
#   shadow.E         an empty loose file over DATA's file of the name
#   Folder/inner.E   a loose file in a folder
#   DATA/data.E, DATA/Sub/Deep.E
#   GAME.DAT         packed.E, Pack/inner.E and packed2.E (packed here)
#   other/           the folder the script makes current: moved.E and an empty empty2.E
# usage: make_files.sh PZPACK
set -euo pipefail
pzpack=$1

mkdir kinds
"$pzpack" font --size 9 --count 64 kinds/x.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
"$pzpack" view kinds/x.PZV --loop src/cel.png
"$pzpack" picture kinds/x.PZP src/cel.png
"$pzpack" wave kinds/x.WAV 440:20
printf 'var loaded = true;\n' >kinds/x.PZS
"$pzpack" tiles --view data kinds/x.PZT --layer src/grid.txt

mkdir -p Folder DATA/Sub packed/Pack other
for file in kinds/x.*; do
  e=${file##*.}
  cp "$file" "loose.$e"
  : >"empty.$e"
  : >"shadow.$e"
  cp "$file" "DATA/shadow.$e"
  cp "$file" "Folder/inner.$e"
  cp "$file" "DATA/data.$e"
  cp "$file" "DATA/Sub/Deep.$e"
  cp "$file" "packed/packed.$e"
  cp "$file" "packed/packed2.$e"
  cp "$file" "packed/Pack/inner.$e"
  cp "$file" "other/moved.$e"
  : >"other/empty2.$e"
done
"$pzpack" archive GAME.DAT packed
rm -r kinds packed
