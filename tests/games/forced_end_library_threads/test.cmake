# SIGTERM then SIGINT, 5 ms apart, from another process, while the game
# makes saves of 64 MB each and a MIDI tune plays (see DATA/main.pzs): the
# synthesizer's threads, which block no signal, take one whenever the
# game's thread cannot take it at once. Whichever thread takes them, the
# handlers' work runs on the game's thread (off_thread_calls, loaded into
# pze, says when it does not), the game ends at once by the second one it
# takes after one whole line, no temporary save file is left, and every
# save is whole. SIGTERM then SIGHUP (the terminal the game runs in was
# closed) the same way: SIGHUP is handed on to the game's thread as SIGINT
# is. In a real window, twenty runs: the fault showed in some runs only.
set(setup "mkdir big && $<TARGET_FILE:pzpack> midi DATA/tune.PZA 60:2 67:2")
set(after "test -z \"$(find . -name '.pze-save-*')\" && test -z \"$(find big -name '*.sav' ! -size 67108864c)\"")
foreach(second INT:130 HUP:129)
  string(REPLACE ":" ";" second "${second}")
  list(GET second 0 sig)
  list(GET second 1 code)
  string(TOLOWER "sig${sig}" name)
  pze_add_real_window_game_test(sigterm_then_${name}_during_large_saves_with_a_midi_tune
                                --setup "${setup}" --after "${after}"
                                --preload $<TARGET_FILE:off_thread_calls>
                                --signal TERM --signal-after-file burst.started
                                --signal-again ${sig} --signal-again-in 0.005
                                --exit ${code},143
                                --expect-once "^pze: SIG(TERM|${sig}) again: ending at once$"
                                --reject "^off_thread_calls: " --reject "pze:.*pze:" --reject "not taken within"
                                --reject "^Alert: burst done$"
                                --runs 20
                                --timeout 120)
endforeach()
