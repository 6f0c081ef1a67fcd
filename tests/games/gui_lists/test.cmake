# A list box and an integer input driven by replayed keys, headless.
pze_add_game_test(list_keys_and_integer_typing
                  --env PZE_INPUT=keys.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: list 2 of 4$"
                  --expect "^Alert: value 123 \\(number\\)$"
                  --expect "^Alert: changes 1 2 1 2 '1' '12' '123'$"
                  --timeout 30)
