# "PostKey" reaches the "onKey" of a window shown and the "onChange" of a
# focused text input.
pze_add_game_test(reaches_the_window_and_the_focused_input
                  --expect "^Alert: no window, read 18432$"
                  --expect "^Alert: log window 18432, change a, change ab, window 18432$"
                  --expect "^Alert: text ab, read 0$"
                  --timeout 30)
