# A tile set saved by one run of the game is loaded by another: its layers,
# tiles, settings, the scripts' data and the set's properties come back, and
# the screen draws the loaded set.
pze_add_game_test(saved_then_loaded
                  --setup "$<TARGET_FILE:pzpack> view DATA/tiles.PZV --loop src/tiles.png:2 && PZE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $<TARGET_FILE:${PZE_GAME_PZE}> save 2>save.log && grep -q '^Alert: saved 2 layers$' save.log && ! grep -q '^Error: ' save.log && test -s level.PZT"
                  --expect "^Alert: loaded 2 ground,sky tiles 0:0 0:1 - 0:1 0:1 view tiles mode 3 priority 2 sky false$"
                  --expect "^Alert: data \\{\"spawn\":\\{\"x\":4,\"y\":12\\}\\} caves properties \\{\"level\":7,\"title\":\"The caves\"\\}$"
                  --expect "^Alert: frame ff0000 ff ff 0$"
                  --timeout 60
                  -- load)
