# A substitution rule that would pass its bound fails with a RangeError the
# game can catch, and the game goes on.
pze_add_game_test(refused
                  --expect "^Alert: substitution: RangeError: Substitution table \\[grow\\] would make a text longer than 2147483647 bytes$"
                  --expect "^Alert: after: 1025$"
                  --timeout 60)
