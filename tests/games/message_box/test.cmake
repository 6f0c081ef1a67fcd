# A message box of two centred lines, centred on a 200 x 100 screen, rendered
# headless and compared pixel by pixel with its reference frame.
pze_add_game_test(centred_text_frame
                  --expect "^Alert: box 65 34 135 65$"
                  --expect "^Alert: margins 65 64 34 34$"
                  --expect "^Alert: frame differ 0$"
                  --timeout 30)
