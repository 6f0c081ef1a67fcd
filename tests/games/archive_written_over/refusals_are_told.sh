#!/usr/bin/env bash
# After src/racing.pzs: when the game counted reads refused, stderr
# ($PZE_STDERR) says why, in a line that names the archive or a member of it
# (each line is said once, however many reads it stands for).
#
# usage: refusals_are_told.sh
set -euo pipefail
refused=$(sed -nE 's/^Alert: after .* ([0-9]+) refused, .*/\1/p' "$PZE_STDERR")
if [ -z "$refused" ]; then
  echo "refusals_are_told.sh: the game said no count" >&2
  exit 1
fi
told="^(Archive member \[D[1-5]\.TXT\] in GAME\.DAT: |Archive GAME\.DAT is cut short|Couldn't read archive GAME\.DAT)"
if [ "$refused" -gt 0 ] && ! grep -Eq "$told" "$PZE_STDERR"; then
  echo "refusals_are_told.sh: $refused reads were refused, and no line says why" >&2
  exit 1
fi
