# Walk-end callbacks that destroy their walker and make the next one, which
# arrives at its first step: each "Animate" ends with one arrival, and the
# game takes SIGTERM through its Quit; then a cel past a view's bounds is
# refused with a RangeError (also under GC torture).
pze_add_game_test(relay_ends_each_animate
                  --signal TERM --signal-after "^Alert: relaying$"
                  --expect "^Alert: an arrival in each of 20 frames$"
                  --expect "^Alert: quit while relaying$"
                  --expect "^Alert: RangeError: the cels of a view hold at most 67108864 pixels, the copies of its mirror loops included$"
                  --expect "^Alert: the view at the bound has 64 loops of 1 cel$"
                  --timeout 60)
