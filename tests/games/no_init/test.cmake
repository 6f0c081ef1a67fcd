pze_add_game_test(one_error_box
                  --errors 1
                  --expect "^Error: ERROR: ReferenceError: identifier 'Init' undefined"
                  --expect "CGame::InitGame \\(\\)"
                  --reject "Run must not be called"
                  --timeout 30)
