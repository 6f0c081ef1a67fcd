# A game folder without a data directory: nothing holds the main script.
pze_add_game_test(reported
                  --errors 1 --expect "^Error: Couldn't load main script$"
                  --expect "^Couldn't load main script: no main.PZS in the current directory, DATA/ \\(missing\\), Library/ \\(missing\\), GAME.DAT \\(missing\\)$"
                  --timeout 30)
