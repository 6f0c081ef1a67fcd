# A burst of 200,000 notes at the start of a song of one pass, which the
# synthesizer read and sent at every start while the mixer waited (each
# `playing` took a second, and the game made no progress in 30 s), is
# refused with one line; a burst of 256 notes and a song ending on a fast
# tempo play, no call waiting on the mixer for 250 ms; the game ends by
# itself.
pze_add_game_test(refused_or_played_in_time
                  --setup "sh make_files.sh"
                  --expect-once "^Couldn't load sound \\[burst_200000\\]: Couldn't load sequence: it starts 200000 notes within 46 ms at 0.00 s, more than the 256 voices of the synthesizer$"
                  --expect "^Alert: burst_200000=refused burst_256=played tempo_at_end=played$"
                  # the refusal, the report, and a few of the synthesizer's warnings
                  --max-lines 10
                  --timeout 60)
