# Damaged MIDI files, each refused when it is loaded with one line that says
# why, or played and stopped at once; the game ends by itself, and nothing
# else reaches stderr (a song the synthesizer could not play used to be
# started again for ever inside one pass of the mixer: the game hung, and
# the synthesizer wrote its error 400,000 times a second).
set(why "^Couldn't load sound \\[")
set(sequence "\\]: Couldn't load sequence: ")
set(midi_expect
    --expect-once "${why}smpte${sequence}its timing is in SMPTE frames \\(division 0xE728\\), which the synthesizer does not play$"
    --expect-once "${why}format3${sequence}it is a MIDI file of format 3, where the formats are 0, 1 and 2$"
    --expect-once "${why}number_of_5_bytes${sequence}track 1 of 1 has a number of more than 4 bytes at byte 22$"
    --expect-once "${why}meta_past_the_end${sequence}track 1 of 1 has a meta event of 200 bytes at byte 27, past the end of the file$"
    --expect-once "${why}sysex_past_the_end${sequence}track 1 of 1 has a system exclusive message of 200 bytes at byte 27, past the end of the file$")
# Every cut of the 73 bytes of the tune: the first three are not even
# "MThd", and go to the stream decoders; the others are MIDI files cut short.
foreach(size RANGE 1 3)
  list(APPEND midi_expect --expect-once "${why}cut_${size}\\]: Couldn't load stream$")
endforeach()
foreach(size RANGE 4 72)
  list(APPEND midi_expect --expect-once "${why}cut_${size}${sequence}(it is cut short: |track 1 of 1 has a meta event of 3 bytes at byte 23, past the end of the file$)")
endforeach()
pze_add_game_test(refused_or_played
                  --setup "sh make_files.sh $<TARGET_FILE:pzpack>"
                  ${midi_expect}
                  --expect "^Alert: tune=played smpte=refused format3=refused no_tracks=played track_past_the_end=played no_end_of_track=played number_of_5_bytes=refused meta_past_the_end=refused sysex_past_the_end=refused cuts refused=72$"
                  # one line for each file refused, and the report
                  --max-lines 78
                  --timeout 120)
