#!/usr/bin/env bash
# Writes v_B.zip and v_A.zip over GAME.DAT in turn, in place, in pieces of
# 1,000 bytes (each piece one write), PASSES times in all, then makes
# writer.done.
#
# usage: write_in_turn.sh PASSES
set -euo pipefail
for ((pass = 0; pass < $1; ++pass)); do
  version=B
  if [ $((pass % 2)) -eq 1 ]; then version=A; fi
  dd if="v_$version.zip" of=GAME.DAT bs=1000 conv=notrunc status=none
done
touch writer.done
