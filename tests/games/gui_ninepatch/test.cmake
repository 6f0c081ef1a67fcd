# Nine-patch window backgrounds made as a script naturally makes them (from
# LoadImage within the constructor call, from an Image made in a helper),
# one whose image is destroyed after the first draw and one whose image is
# destroyed before it: rendered headless and compared pixel by pixel with
# the reference frame.
pze_add_game_test(images_held_kept_and_gone
                  --expect "^Alert: corners ff0000 f07800 ff0000 0$"
                  --expect "^Alert: frame differ 0$"
                  --expect "^NinePatchRect draws nothing: its Image was destroyed \\(DestroyImage\\) before the nine-patch was first drawn$"
                  --timeout 30)
