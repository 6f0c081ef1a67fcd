#!/usr/bin/env bash
# Packs the game into GAME.DAT with Info-ZIP's zip, without extra fields
# (-X), in this order: BIG.TXT stored (81,700 bytes, its data from byte 37),
# PAGES.LOG deflated, TAIL.TXT stored, then the main script. Each text is
# lines of a number and a word, which the script makes again to compare.
# With a password (the first argument) every member is encrypted: each then
# has 12 more bytes of data, its cipher header, and a data descriptor.
#
# usage: make_game.sh [PASSWORD]
set -euo pipefail
encrypt=()
if [ $# -gt 0 ]; then encrypt=(-P "$1"); fi
for ((n = 1; n <= 6285; ++n)); do printf '%05d stored\n' "$n"; done | head -c 81700 >BIG.TXT
for ((n = 1; n <= 5000; ++n)); do printf '%05d deflated\n' "$n"; done >PAGES.LOG
printf 'the tail member' >TAIL.TXT
cp src/main.pzs main.pzs
zip -q -X -n .TXT "${encrypt[@]}" GAME.DAT BIG.TXT PAGES.LOG TAIL.TXT main.pzs
rm -r BIG.TXT PAGES.LOG TAIL.TXT main.pzs src
