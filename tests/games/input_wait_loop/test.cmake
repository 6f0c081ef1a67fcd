# Every press, release and wheel turn that PZE_INPUT replays reaches the
# global handlers of a game whose loop pumps only inside "Wait", headless.
pze_add_game_test(every_press_and_wheel_turn_arrives
                  --env PZE_INPUT=presses.txt
                  --expect "^Alert: closed true$"
                  --expect "^Alert: presses 20, releases 20$"
                  --expect "^Alert: wheel 50 25 -1, 10 20 2$"
                  --timeout 60)
