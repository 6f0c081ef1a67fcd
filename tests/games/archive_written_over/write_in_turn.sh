#!/usr/bin/env bash
# Writes v_B.zip and v_A.zip over GAME.DAT in turn, in place, PASSES times in
# all, then makes writer.done: in pieces of 1,000 bytes (each piece one
# write), or with cp, which cuts the file to nothing before it writes.
#
# usage: write_in_turn.sh PASSES pieces|cp
set -euo pipefail
for ((pass = 0; pass < $1; ++pass)); do
  version=B
  if [ $((pass % 2)) -eq 1 ]; then version=A; fi
  case "$2" in
    pieces) dd if="v_$version.zip" of=GAME.DAT bs=1000 conv=notrunc status=none ;;
    cp) cp "v_$version.zip" GAME.DAT ;;
    *) echo "write_in_turn.sh: no way of writing $2" >&2; exit 2 ;;
  esac
done
touch writer.done
