# SDL cannot start (a video driver that does not exist, no display): the
# reason reaches the player through the message-box path, titled "Error",
# and the program ends with exit code 1.
pze_add_game_test(reported --not-headless --errors 1 --exit 1
                  --expect "^Error: The display cannot be opened \\(.+\\)\\. Set PZE_HEADLESS=1 to run without one\\.$"
                  --timeout 30)
set_tests_properties(games.no_display.reported PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=no_such_driver")
