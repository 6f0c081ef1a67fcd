# Lines and rectangles made, moved, hidden and destroyed by a script over a
# backdrop with a priority band, rendered headless.
pze_add_game_test(move_and_destroy
                  --setup "$<TARGET_FILE:pzpack> picture --depth src/room.depth DATA/room.PZP src/room.png"
                  --expect "^Alert: made true true true 5 12 15 1 2$"
                  --expect "^Alert: moved 60 76 10 20 60 80 55 true$"
                  --expect "^Alert: colours RGBA8\\(0xFF, 0x00, 0x00, 0xA0\\) RGBA8\\(0xFF, 0xFF, 0xFF, 0xFF\\) RGBA8\\(0x00, 0x00, 0xFF, 0xFF\\) RGBA8\\(0xFF, 0xFF, 0x00, 0xFF\\)$"
                  --expect "^Alert: refused TypeError error \\(rc -6\\), TypeError .+, TypeError error \\(rc -6\\)$"
                  --expect "^Alert: destroyed ReferenceError error \\(rc -4\\), ReferenceError error \\(rc -4\\)$"
                  --timeout 30)
