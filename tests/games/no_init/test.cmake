add_test(NAME games.no_init.one_error_box
         COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:pze> --game ${game_dir}
                 --errors 1
                 --expect "^Error: ERROR: ReferenceError: identifier 'Init' undefined"
                 --expect "CGame::InitGame \\(\\)"
                 --reject "Run must not be called"
                 --timeout 30)
