# Check boxes of every style, checked or not, at the ends of the 32-bit
# range draw nothing and the frame is shown; walks there fail as walks to a
# far point do.
pze_add_game_test(check_boxes_and_walks
                  --setup "$<TARGET_FILE:pzpack> font --size 9 --count 128 DATA/0.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                  --expect "^Alert: check boxes: 360 at the ends draw 0 pixels, one on the screen shows$"
                  --expect "^Alert: walks to the ends and far: false false false false false false, near true$"
                  --timeout 60)
# A step as long as the range walks each move across it in as many frames
# as the pixel-at-a-time walk takes, and the callback finds the sprite at
# the end. Each frame walks its pixels a segment at a time: the time-out
# bounds the seventeen frames that took seconds each a pixel at a time.
pze_add_game_test(steps_as_long_as_the_range
                  --expect "^Alert: step 2147483647 from 0,0 to 2147483647,-2147483647: 2147483647,-2147483647 2147483647,-2147483647, called back at 2147483647,-2147483647 with 0$"
                  --expect "^Alert: step 2147483647 from -2147483648,0 to 2147483647,0: -1,0 2147483646,0 2147483647,0, called back at 2147483647,0 with 0$"
                  --expect "^Alert: step 2147483647 from 2147483647,0 to -2147483648,0: 0,0 -2147483647,0 -2147483648,0, called back at -2147483648,0 with 0$"
                  --expect "^Alert: step 2147483647 from 0,-2147483648 to 0,2147483647: 0,-1 0,2147483646 0,2147483647, called back at 0,2147483647 with 0$"
                  --expect "^Alert: step 2147483647 from 0,2147483647 to 0,-2147483648: 0,0 0,-2147483647 0,-2147483648, called back at 0,-2147483648 with 0$"
                  --expect "^Alert: step 2147483647 from 2147483647,2147483647 to -2147483648,-2147483648: 0,0 -2147483647,-2147483647 -2147483648,-2147483648, called back at -2147483648,-2147483648 with 0$"
                  --expect "^Alert: step 2147483647 from -2147483648,-2147483648 to 2147483647,2147483647: -1,-1 2147483646,2147483646 2147483647,2147483647, called back at 2147483647,2147483647 with 0$"
                  --expect "^Alert: step 2147483647 from -2147483648,2147483647 to 2147483647,-2147483648: -1,0 2147483646,-2147483647 2147483647,-2147483648, called back at 2147483647,-2147483648 with 0$"
                  --expect "^Alert: step 2147483647 from 2147483647,-2147483648 to -2147483648,2147483647: 0,-1 -2147483647,2147483646 -2147483648,2147483647, called back at -2147483648,2147483647 with 0$"
                  --timeout 30
                  -- steps)
