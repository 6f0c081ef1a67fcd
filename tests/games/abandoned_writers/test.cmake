# Writers dropped without "Close" (see DATA/main.pzs): each case runs once,
# and the game's "check" run reads back what it left. The file always keeps
# the writer opened last among those saved, whatever order the collector
# finds them in; a handler's error drops only what the handler made; once an
# error has ended the game, also while the heap goes, nothing is saved.
set(headless "PZE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy")
set(pze "'$<TARGET_FILE:${PZE_GAME_PZE}>'")
set(game_ended "the game ended on a script error before the file was closed")
set(cut_short "the script ended on an error before the file was closed")
# name | the case's run and its checks | what the check run reports
set(cases
    "autosave_saves_each_replaced_writer_and_the_last|PZE_INPUT=close.txt ${headless} ${pze} autosave 2>case.log && grep -Eqx 'Alert: autosave: [1-9][0-9]+ replacements, 0 wrong' case.log && test $(grep -c '^Error: ERROR: Error: unrelated handler error$' case.log) = 3 && ! grep -q \"^Couldn't save file \" case.log|auto.sav the last state, exit.sav missing, late.sav missing, quit.sav missing"
    "two_dropped_writers_leave_the_later_opened|${headless} ${pze} pairs 2>case.log && grep -qx 'Alert: pairs: older first NEW, newer first NEW, cycles NEW' case.log|auto.sav missing, exit.sav NEW, late.sav missing, quit.sav missing"
    "a_newer_writer_the_disk_refuses_leaves_the_older_one|printf FIRST >limited.sav && mkdir sub && (trap '' XFSZ && ulimit -f 8 && exec env ${headless} ${pze} limited) 2>case.log && grep -qx 'Alert: limited: OLD' case.log && test $(grep -c \"^Couldn't save file \" case.log) = 1 && grep -Fqx \"Couldn't save file [..\\\\LIMITED.sav]\" case.log|auto.sav missing, exit.sav missing, late.sav missing, quit.sav missing"
    "a_handler_error_drops_only_what_the_handler_made|printf OLD >u.sav && PZE_INPUT=mouse.txt ${headless} ${pze} handler 2>case.log && grep -qx 'Alert: handler: u.sav UNRELATED, own.sav missing' case.log && test $(grep -c '^Error: ERROR: Error: unrelated handler error$' case.log) = 1 && test $(grep -c \"^Couldn't save file \" case.log) = 1 && grep -qx \"Couldn't save file \\[own.sav\\]: ${cut_short}\" case.log|auto.sav missing, exit.sav missing, late.sav missing, quit.sav missing"
    "a_writer_made_as_the_heap_goes_after_an_error_is_not_saved|${headless} ${pze} late 2>case.log && test $(grep -c '^Error: ERROR: Error: Run failed on purpose$' case.log) = 1 && grep -qx \"Couldn't save file \\[late.sav\\]: ${game_ended}\" case.log|auto.sav missing, exit.sav missing, late.sav missing, quit.sav missing"
    "quit_failing_as_the_heap_goes_is_shown_and_saves_nothing|PZE_INPUT=quit.txt ${headless} ${pze} quit 2>case.log && test $(grep -c '^Error: ERROR: Error: Quit failed on purpose$' case.log) = 1 && grep -qx \"Couldn't save file \\[quit.sav\\]: ${game_ended}\" case.log|auto.sav missing, exit.sav missing, late.sav missing, quit.sav missing")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 steps)
  list(GET fields 2 report)
  pze_add_game_test(${name}
                    --setup "(${steps}) || (cat case.log >&2 && false)"
                    --expect "^Alert: check: ${report}, temporaries 0$"
                    --timeout 120
                    -- check)
endforeach()
# In a real window the box of that error is shown as the heap goes, over the
# game window, and must be answered before the game ends.
pze_add_real_window_game_test(quit_failing_as_the_heap_goes_is_shown_and_saves_nothing
                              --env PZE_INPUT=quit.txt --errors 1
                              --expect "^Error: ERROR: Error: Quit failed on purpose$"
                              --expect "^Couldn't save file \\[quit.sav\\]: ${game_ended}$"
                              --after "test ! -e quit.sav"
                              -- quit)
