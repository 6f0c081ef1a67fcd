# Shift+Tab moves the focus backwards and Tab forwards, by the Shift key's
# state at each Tab, also when Shift is pressed or released in the same
# frame as the Tab: headless and in a real window on a virtual X server
# (which holds the "xvfb" lock: real-window tests run one at a time).
pze_add_game_test(shift_tab_goes_backwards_within_one_frame
                  --env PZE_INPUT=keys.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: focus a b a c a$"
                  --timeout 30)
pze_add_game_test(shift_tab_goes_backwards_within_one_frame_in_a_real_window
                  --xvfb
                  --env PZE_INPUT=keys.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: focus a b a c a$"
                  --timeout 30)
set_tests_properties(games.focus_cycle.shift_tab_goes_backwards_within_one_frame_in_a_real_window PROPERTIES
                     SKIP_RETURN_CODE 77 RESOURCE_LOCK xvfb)
