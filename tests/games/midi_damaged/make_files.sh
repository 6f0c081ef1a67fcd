#!/bin/sh
# Writes the damaged MIDI files into DATA/: a real tune (the demo's) made by
# pzpack, every cut of it, and files damaged in one place each.
# usage: make_files.sh PZPACK
set -eu
cd DATA
"$1" midi --tempo 160 --program 11 tune.PZA 60:2 64:2 67:2 r:2 72:8
size=$(wc -c < tune.PZA)
# The bytes given as decimal numbers.
bytes() { for b in "$@"; do printf "$(printf '\\%03o' "$b")"; done; }
# The tune with COUNT bytes at OFFSET replaced by the bytes given.
patch() {
  out=$1 offset=$2; shift 2
  { head -c "$offset" tune.PZA; bytes "$@"; tail -c +$((offset + $# + 1)) tune.PZA; } > "$out"
}
i=1
while [ "$i" -lt "$size" ]; do head -c "$i" tune.PZA > "cut_$i.PZA"; i=$((i + 1)); done
# The header, then one track of the events given (its length counted).
track() {
  out=$1; shift
  { bytes 77 84 104 100 0 0 0 6 0 0 0 1 1 224 77 84 114 107 0 0 0 "$#"; bytes "$@"; } > "$out"
}
patch smpte.PZA 12 231 40                    # division 0xE728
patch format3.PZA 8 0 3
patch no_tracks.PZA 10 0 0                   # zero tracks
patch track_past_the_end.PZA 18 0 0 1 0      # 256 bytes, and End of Track is there
# No End of Track: the track ends at its length.
patch no_end_of_track.PZA 21 $((size - 26))
head -c $((size - 4)) no_end_of_track.PZA > tmp && mv tmp no_end_of_track.PZA
# A delta time of 5 bytes, a meta event and a system exclusive message longer
# than the file.
track number_of_5_bytes.PZA 129 128 128 128 0 144 60 100 0 255 47 0
track meta_past_the_end.PZA 0 144 60 100 0 255 1 129 72 97
track sysex_past_the_end.PZA 0 144 60 100 0 240 129 72 1 0 255 47 0
