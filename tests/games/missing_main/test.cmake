# A game folder without a data directory: nothing holds the main script.
pze_add_game_test(reported
                  --errors 1 --expect "^Error: Couldn't load main script$"
                  --timeout 30)
