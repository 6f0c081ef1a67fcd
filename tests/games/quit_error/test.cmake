# An error thrown by "Quit ()" inside a native reaches CGame::Run as the
# script's own error, never as a foreign C++ exception inside Duktape.
pze_add_game_test(reported_by_run
                  --signal TERM --signal-after "^Alert: running$"
                  --errors 1
                  --expect "^Error: ERROR: Error: Quit failed on purpose$"
                  --expect "at Quit \\(main:"
                  --expect "at Run \\(main:"
                  --reject "invalid c\\+\\+"
                  --reject "Run must not end normally"
                  --timeout 30)
