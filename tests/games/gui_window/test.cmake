# A window dragged by its title bar and a window destroyed by its own click
# handler, with PZE_INPUT replaying the mouse and keys, headless.
pze_add_game_test(drag_tab_and_destroy_in_handler
                  --setup "$<TARGET_FILE:pzpack> font --size 9 --count 128 DATA/0.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                  --env PZE_INPUT=drag.txt
                  --expect "^Alert: title bar 20 20 [0-9]+$"
                  --expect "^Alert: moved 120 100 239 179 120 100$"
                  --expect "^Alert: label 1[0-9][0-9] 1[0-9][0-9] true$"
                  --expect "^Alert: found true null$"
                  --expect "^Alert: focus false false$"
                  --expect "^Alert: closer ReferenceError$"
                  --expect "^Alert: log closer destroyed at 280 40, screen 280 40 1, key 9$"
                  --timeout 30)
