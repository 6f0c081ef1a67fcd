# Input replayed from a PZE_INPUT file into the real window layer, headless.
pze_add_game_test(keys_read_back_newest_first
                  --env PZE_INPUT=keys.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: keys 99 17408 344 13 18432 98 97$"
                  --timeout 30)
pze_add_game_test(mouse_in_game_coordinates
                  --env PZE_INPUT=mouse.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: mouse 50 25 0, 50 25 1, 50 25 0, 50 25 2, 10 20 2, 10 20 0$"
                  --expect "^Alert: wheel 50 25 -1, 10 20 2$"
                  --timeout 30)
pze_add_game_test(malformed_line_stops_the_run
                  --env PZE_INPUT=malformed.txt
                  --expect "^PZE_INPUT malformed.txt, line 4: unknown event \"press\"$"
                  --reject "^Alert: "
                  --exit 2
                  --timeout 30)
