# Two SIGTERMs during a burst of saves (see DATA/main.pzs), the second 5 ms
# after the game took the first, while the render workers of a 1280 x 1024
# frame run beside the game's thread: the game ends at once by the second
# signal, no temporary save file is left, and every save made holds one whole
# save. Headless and in a real window, twenty runs each: a fault shows in
# some runs only. A save is flushed to the disk before it takes its name, so
# on a busy machine the second signal may end the game before the first save
# is made: a run with no save is sound.
set(after "test -z \"$(find . -name '.pze-save-*')\" && test -z \"$(grep -rLEx 'save [0-9]+' burst)\"")
pze_add_game_test_and_real_window(two_sigterms_during_a_burst_of_saves
                                  --setup "mkdir burst" --after "${after}"
                                  --signal TERM --signal-after-file burst.started --signal-again-in 0.005
                                  --exit 143
                                  --expect-once "^pze: SIGTERM again: ending at once$"
                                  --reject "not taken within" --reject "^Alert: burst done$"
                                  --runs 20
                                  --timeout 60)
