# The README's loop with a button: every click PZE_INPUT replays gives its
# "onClick", headless and in a real window on a virtual X server (which holds
# the "xvfb" lock: real-window tests run one at a time).
pze_add_game_test(every_click_arrives
                  --env PZE_INPUT=clicks.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: clicks 20$"
                  --timeout 60)
pze_add_game_test(every_click_arrives_in_a_real_window
                  --xvfb
                  --env PZE_INPUT=clicks.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: clicks 20$"
                  --timeout 60)
set_tests_properties(games.button_clicks.every_click_arrives_in_a_real_window PROPERTIES
                     SKIP_RETURN_CODE 77 RESOURCE_LOCK xvfb)
