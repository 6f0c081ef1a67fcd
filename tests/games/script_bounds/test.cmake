# A substitution rule and a module copy that would pass their bounds fail
# with a RangeError the game can catch, and the game goes on.
pze_add_game_test(refused
                  --expect "^Alert: substitution: RangeError: Substitution table \\[grow\\] would make a text longer than 2147483647 bytes$"
                  --expect "^Alert: module: Error: RangeError: script data of more than 262144 values$"
                  --expect "^Alert: after: 1025 7$"
                  --timeout 60)
