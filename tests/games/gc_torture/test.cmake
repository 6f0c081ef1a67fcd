# Finalizers that destroy sounds and drawing elements while natives allocate
# (run by the normal pze here, and under GC torture in the sanitizer build).
pze_add_game_test(finalizers_destroy
                  --setup "$<TARGET_FILE:pzpack> wave DATA/beep.WAV 440:50"
                  --expect "^Alert: survived with finalizers$"
                  --timeout 120)
