# The platform rebuilds one command line from argv (arguments with blanks are
# quoted); "PARAMS" is that line after the program's name and the blanks
# after it, quotes and trailing blanks included, and "GetParams" agrees.
pze_add_game_test(quoted_tail
                  --expect "^Alert: PARAMS=\\[one \"two words\" \"trailing \"\\]$"
                  --expect "^Alert: GetParams=\\[one \"two words\" \"trailing \"\\]$"
                  --timeout 30
                  -- one "two words" "trailing ")
pze_add_game_test(empty
                  --expect "^Alert: PARAMS=\\[\\]$"
                  --expect "^Alert: GetParams=\\[\\]$"
                  --timeout 30)
