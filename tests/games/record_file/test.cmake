# A game saves record files and ends; a second run of the game reads them
# back (with and without a password).
set(headless "PZE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy")
pze_add_game_test(saved_then_loaded
                  --setup "${headless} '$<TARGET_FILE:pze>' write 2>first.log && grep -q '^Alert: written: save.dat secret.dat$' first.log || (cat first.log >&2 && false)"
                  --expect "^Alert: read back: save.dat 7/7 blob end, secret.dat 7/7 blob end$"
                  --timeout 30
                  -- read)
