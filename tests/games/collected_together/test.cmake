# A Sound and a FileWriter that only a holder holds, collected with it during
# the game (in both orders of making) and finalized after it at the end: the
# holder's finalizer stops the music and writes its record in every case
# (see DATA/main.pzs). Also under GC torture in the sanitizer build, where a
# collection at every allocation finds them as early as it can.
set(setup "$<TARGET_FILE:pzpack> wave DATA/beep.WAV 440:500 && $<TARGET_FILE:pzpack> wave DATA/boop.WAV 660:500 && $<TARGET_FILE:pzpack> wave DATA/tune.WAV 880:500")
pze_add_game_test(finalized_in_either_order
                  --setup "${setup}"
                  --expect-once "^Alert: during the game: first.sav: stopped / last.sav: stopped / first.sav: made, then stopped boop, playing false / last.sav: made, then stopped beep, playing false$"
                  --expect-once "^Alert: at the end: stopped the tune$"
                  --reject "Sanitizer|runtime error|Couldn't save"
                  --after "grep -qx 'stopped tune at the end, playing false' end.sav"
                  --timeout 120)
