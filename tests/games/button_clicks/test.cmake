# The README's loop with a button: every click PZE_INPUT replays gives its
# "onClick", headless and in a real window.
pze_add_game_test_and_real_window(every_click_arrives
                                  --env PZE_INPUT=clicks.txt
                                  --expect "^Alert: closed true$"
                                  --expect "^Alert: clicks 20$"
                                  --timeout 60)
