# Shift+Tab moves the focus backwards and Tab forwards, by the Shift key's
# state at each Tab, also when Shift is pressed or released in the same
# frame as the Tab: headless and in a real window.
pze_add_game_test_and_real_window(shift_tab_goes_backwards_within_one_frame
                                  --env PZE_INPUT=keys.txt
                                  --expect "^Alert: closed true$"
                                  --expect "^Alert: focus a b a c a$"
                                  --timeout 30)
