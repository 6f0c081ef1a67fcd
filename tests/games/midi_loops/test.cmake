# MIDI files the synthesizer's loop started again for ever inside one pass
# of the mixer (the game hung at its first PlaySound, and stderr got 800,000
# lines a second), a tune of 127 tracks whose every start filled stderr with
# the synthesizer's warnings, and track counts the synthesizer reads as none
# or as too many: each is refused with one line that gives the count the
# file declares, or plays and stops; the game ends by itself.
pze_add_game_test(refused_or_played
                  --setup "sh make_files.sh"
                  --expect-once "^Couldn't load sound \\[tracks_128\\]: Couldn't load sequence: it has 128 tracks, more than the 127 the synthesizer plays$"
                  --expect-once "^Couldn't load sound \\[tracks_245\\]: Couldn't load sequence: it has 245 tracks, more than the 127 the synthesizer plays$"
                  --expect-once "^Couldn't load sound \\[tracks_384\\]: Couldn't load sequence: it has 384 tracks, more than the 127 the synthesizer plays$"
                  --expect "^Alert: sysex_empty=played times_2_32=played tracks_127=played tracks_128=refused tracks_245=refused tracks_384=refused$"
                  # the three refusals, the report, and a few of the synthesizer's warnings
                  --max-lines 10
                  --timeout 60)
