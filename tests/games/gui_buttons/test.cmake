# Buttons and a check box clicked through PZE_INPUT, headless: "onClick" runs
# once a click, a press and a release with a leave between them is none, the
# check box toggles with "onChange", and a button whose "onClick" destroys its
# own window leaves the game running with later input reaching the game. A
# press the button takes reaches the game's handler no more; the check box's
# press, which it leaves, does.
pze_add_game_test(clicks_toggles_and_a_window_closed_by_its_button
                  --env PZE_INPUT=input.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: clicks 2, checked false, closer ReferenceError$"
                  --expect "^Alert: log down 30 20, click, game 30 60, change true, game 30 60, change false, closed, game 250 15, down 30 20, game 30 125, down 30 20, click$"
                  --timeout 30)
