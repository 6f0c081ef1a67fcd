# Finalizers that destroy sounds, drawing elements, sprites, tile layers, GUI
# elements and texts while natives allocate (run by the normal pze here, and
# under GC torture in the sanitizer build).
pze_add_game_test(finalizers_destroy
                  --setup "$<TARGET_FILE:pzpack> wave DATA/beep.WAV 440:50 && $<TARGET_FILE:pzpack> font --size 9 --count 128 DATA/0.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                  --expect "^Alert: survived with finalizers$"
                  --timeout 120)
