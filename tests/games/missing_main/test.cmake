# A game folder without a data directory: nothing holds the main script.
add_test(NAME games.missing_main.reported
         COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:pze> --game ${game_dir}
                 --errors 1 --expect "^Error: Couldn't load main script$"
                 --timeout 30)
