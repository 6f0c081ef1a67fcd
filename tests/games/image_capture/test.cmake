# The screen rendered into an Image, saved as a BMP file and read back: the
# file's pixels are the frame's (the backdrop picture under an image layer).
pze_add_game_test(frame_to_bmp
                  --setup "$<TARGET_FILE:pzpack> picture DATA/scene.PZP DATA/scene.png"
                  --expect "^Alert: capture 48x32 same 1536 differ 0 opaque 1536$"
                  --timeout 30)
