#!/bin/sh
# Writes into DATA/ MIDI files the synthesizer's loop once started again for
# ever inside one pass of the mixer, a tune of many tracks that floods the
# synthesizer's event queue each time it starts again, and files declaring
# more tracks than the synthesizer plays.
set -eu
cd DATA
# The bytes given as decimal numbers.
bytes() { for b in "$@"; do printf "$(printf '\\%03o' "$b")"; done; }
header() { bytes 77 84 104 100 0 0 0 6 0 "$1" "$2" "$3" 1 224; }  # format, track count (2 bytes), 480 a beat
# A track of the events given (its length counted).
track() { bytes 77 84 114 107 0 0 0 "$#"; bytes "$@"; }
note='0 144 60 100 131 96 128 60 0 0 255 47 0'  # a note of 480 ticks, then End of Track

# A note at the start, then an empty system exclusive message (which the
# synthesizer drops) as the only late event, and no End of Track.
{ header 0 0 1; track 0 144 60 100 0 128 60 0 135 64 240 0; } > sysex_empty.PZA
# A note at the start, then 16 times the largest delta with an empty Track
# Name (dropped too), then End of Track: 2^32 ticks, which the synthesizer
# counts as none.
rests=''
i=0
while [ "$i" -lt 16 ]; do rests="$rests 255 255 255 127 255 3 0"; i=$((i + 1)); done
# shellcheck disable=SC2086
{ header 0 0 1; bytes 77 84 114 107 0 0 0 124 0 144 60 100 0 128 60 0 $rests 16 255 47 0; } > times_2_32.PZA
# 127 tracks of the same note.
{
  header 1 0 127
  i=0
  # shellcheck disable=SC2086
  while [ "$i" -lt 127 ]; do track $note; i=$((i + 1)); done
} > tracks_127.PZA
# Counts the synthesizer reads as none (128 and 0x00F5) or as 128 (0x0180).
# shellcheck disable=SC2086
{ header 1 0 128; track $note; } > tracks_128.PZA
# shellcheck disable=SC2086
{ header 1 0 245; track $note; } > tracks_245.PZA
# shellcheck disable=SC2086
{ header 1 1 128; track $note; } > tracks_384.PZA
