#!/bin/sh
# Writes into DATA/ the songs of the game: bursts of notes at the start of a
# song of one pass (a Set Tempo of a millisecond a beat, the notes, and all
# notes off 22,300 ticks on: 46.5 ms), and eight notes of half a second
# ending on a Set Tempo of a microsecond a beat.
set -eu
cd DATA
perl -e '
  sub number { my $n = shift; my @bytes = ($n & 127); $n >>= 7;
               while ($n) { unshift @bytes, 128 | ($n & 127); $n >>= 7 } pack("C*", @bytes) }
  sub song { my $events = shift; "MThd" . pack("NnnnA4N", 6, 0, 1, 480, "MTrk", length $events) . $events }
  sub burst { my $notes = shift;
              song("\x00\xff\x51\x03\x00\x03\xe8" . join("", map { "\x00\x90" . pack("CC", 36 + $_ % 60, 80) } 0 .. $notes - 1)
                   . number(22300) . "\xb0\x7b\x00\x00\xff\x2f\x00") }
  sub write_file { my ($name, $bytes) = @_; open(my $out, ">:raw", $name) or die "$name: $!"; print $out $bytes; close $out }
  write_file("burst_200000.PZA", burst(200000));
  write_file("burst_256.PZA", burst(256));
  write_file("tempo_at_end.PZA", song(("\x00\x90\x3c\x64\x83\x60\x80\x3c\x00" x 8) . "\x00\xff\x51\x03\x00\x00\x01\x00\xff\x2f\x00"));
'
