# SDL cannot start (a video driver that does not exist, no display): the
# reason reaches the player through the message-box path, titled "Error",
# and the program ends with exit code 1.
pze_add_game_test(reported --not-headless --errors 1 --exit 1
                  --expect "^Error: The display cannot be opened \\(.+\\)\\. Set PZE_HEADLESS=1 to run without one\\.$"
                  --timeout 30)
set_tests_properties(games.no_display.reported PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=no_such_driver")
# Nothing asked for a game without a window, and there is no display: SDL
# falls back to a driver that shows none, and a game waiting for its player
# would wait unseen for good. It ends at once, as above.
pze_add_game_test(windowless_fallback_reported --not-headless --errors 1 --exit 1
                  --expect "^Error: The display cannot be opened \\(.+ \"offscreen\" driver, which shows no window\\)\\. Set PZE_HEADLESS=1 to run without one\\.$"
                  --reject "^Alert: running$"
                  --timeout 10)
set_tests_properties(games.no_display.windowless_fallback_reported PROPERTIES
                     ENVIRONMENT_MODIFICATION "SDL_VIDEODRIVER=unset:;SDL_AUDIODRIVER=set:dummy")
# SDL_VIDEODRIVER=offscreen asks for a game without a window: it runs.
pze_add_game_test(offscreen_asked_for --not-headless --env PZE_INPUT=close.txt
                  --expect "^Alert: running$" --expect "^Alert: closed$"
                  --timeout 30)
set_tests_properties(games.no_display.offscreen_asked_for PROPERTIES
                     ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
# With no thread to spare SDL cannot start, display or none: a headless run
# is told why, without the advice to run headless.
pze_add_game_test(headless_without_a_thread_to_spare --ulimit-processes 1 --errors 1 --exit 1
                  --expect "^Error: The display cannot be opened \\(Not enough resources to create thread\\)\\.$"
                  --timeout 30)
# SDL's video fails while X works (its Wayland driver asked for under X):
# the box that says so shows in a real window, and a SIGTERM, SIGINT or
# SIGHUP to the game alone closes it as it closes every other box. The game
# then ends as after that box's answer, and leaves no box's process behind;
# so does a Ctrl+C in a terminal, which reaches the box's process too.
set(start_up_box "^box \"Error\" .*: drawn, left open$")
foreach(sig TERM INT HUP)
  string(TOLOWER ${sig} name)
  pze_add_real_window_game_test(sig${name}_to_the_game_alone_while_the_start_up_box_waits
                                --env SDL_VIDEODRIVER=wayland --leave-boxes-open
                                --signal ${sig} --signal-after-box "${start_up_box}"
                                --errors 1 --exit 1
                                --expect "^Error: The display cannot be opened \\(.+\\)\\. Set PZE_HEADLESS=1 to run without one\\.$"
                                --reject "ending at once"
                                --timeout 30)
endforeach()
pze_add_real_window_game_test(sigint_to_the_group_while_the_start_up_box_waits
                              --env SDL_VIDEODRIVER=wayland --leave-boxes-open --signal-group
                              --signal INT --signal-after-box "${start_up_box}"
                              --errors 1 --exit 1
                              --reject "ending at once"
                              --timeout 30)
