#!/usr/bin/env bash
# Compares the loudness of the demo's tune in two recordings of SDL's disk
# audio driver (raw 16-bit stereo at 44,100 Hz): a reference run with the
# default settings and a run whose replayed keys or clicks changed them.
#
# usage: tune_loudness.sh REFERENCE.raw RUN.raw MIN MAX
# Passes when the run's loudness divided by the reference's lies in MIN..MAX.
#
# Loudness is the mean absolute sample over the three seconds from 3 s after
# the tune's first sound (the recording starts silent, before the game's
# Init starts the tune). The replays change the settings in their first
# frames, so the change has long been heard by then (a silenced tune dies
# away within a second), and they play on for 900 frames, at least 7.5 s.
# Three seconds are two whole turns of the looping tune, so every window
# holds the same notes.
set -uo pipefail
[ $# -eq 4 ] || { echo "usage: tune_loudness.sh REFERENCE.raw RUN.raw MIN MAX" >&2; exit 2; }

readonly SAMPLES_PER_SECOND=88200  # two channels

loudness() {
  [ -f "$1" ] || { echo "no recording $1" >&2; return 1; }
  od -An -v -t d2 -w2 "$1" |
    awk -v rate=$SAMPLES_PER_SECOND -v file="$1" '
      start == 0 && $1 != 0 { start = NR - (NR - 1) % 2 }
      start > 0 && NR >= start + 3 * rate && NR < start + 6 * rate { sum += ($1 < 0 ? -$1 : $1); n++ }
      END {
        if (start == 0) { print file " holds no sound" > "/dev/stderr"; exit 1 }
        if (n < 3 * rate) { print file " ends less than 6 s after its first sound" > "/dev/stderr"; exit 1 }
        printf "%.2f\n", sum / n
      }'
}

reference=$(loudness "$1") || exit 1
run=$(loudness "$2") || exit 1
echo "tune loudness: reference $reference, this run $run (expected $3 to $4 times the reference)"
awk -v r="$reference" -v x="$run" -v lo="$3" -v hi="$4" \
  'BEGIN { if (r < 100) { print "the reference run played no tune"; exit 1 } exit !(x >= lo * r && x <= hi * r) }'
