# SIGTERM then SIGINT, 5 ms apart, from another process, while the game
# makes saves of 64 MB each and a MIDI tune plays (see DATA/main.pzs): the
# synthesizer's threads, which block no signal, take one whenever the
# game's thread cannot take it at once. Whichever thread takes them, the
# handlers' work runs on the game's thread (off_thread_calls, loaded into
# pze, says when it does not), the game ends at once by the second one it
# takes after one whole line, no temporary save file is left, and every
# save is whole. In a real window, twenty runs: the fault showed in some
# runs only.
set(setup "mkdir big && $<TARGET_FILE:pzpack> midi DATA/tune.PZA 60:2 67:2")
set(after "test -z \"$(find . -name '.pze-save-*')\" && test -z \"$(find big -name '*.sav' ! -size 67108864c)\"")
pze_add_real_window_game_test(sigterm_then_sigint_during_large_saves_with_a_midi_tune
                              --setup "${setup}" --after "${after}"
                              --preload $<TARGET_FILE:off_thread_calls>
                              --signal TERM --signal-after-file burst.started
                              --signal-again INT --signal-again-in 0.005
                              --exit 130,143
                              --expect-once "^pze: SIG(TERM|INT) again: ending at once$"
                              --reject "^off_thread_calls: " --reject "pze:.*pze:" --reject "not taken within"
                              --reject "^Alert: burst done$"
                              --runs 20
                              --timeout 120)
# SIGTERM then SIGHUP (the terminal the game runs in was closed) the same
# way: SIGHUP is handed on to the game's thread as SIGTERM is.
pze_add_real_window_game_test(sigterm_then_sighup_during_large_saves_with_a_midi_tune
                              --setup "${setup}" --after "${after}"
                              --preload $<TARGET_FILE:off_thread_calls>
                              --signal TERM --signal-after-file burst.started
                              --signal-again HUP --signal-again-in 0.005
                              --exit 129,143
                              --expect-once "^pze: SIG(TERM|HUP) again: ending at once$"
                              --reject "^off_thread_calls: " --reject "pze:.*pze:" --reject "not taken within"
                              --reject "^Alert: burst done$"
                              --runs 20
                              --timeout 120)
