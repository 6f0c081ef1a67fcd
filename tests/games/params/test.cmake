# The platform rebuilds one command line from argv (arguments with blanks are
# quoted); "PARAMS" is that line after the program's name and the blanks
# after it, quotes and trailing blanks included, and "GetParams" agrees.
add_test(NAME games.params.quoted_tail
         COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:pze> --game ${game_dir}
                 --expect "^Alert: PARAMS=\\[one \"two words\" \"trailing \"\\]$"
                 --expect "^Alert: GetParams=\\[one \"two words\" \"trailing \"\\]$"
                 --timeout 30
                 -- one "two words" "trailing ")
add_test(NAME games.params.empty
         COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:pze> --game ${game_dir}
                 --expect "^Alert: PARAMS=\\[\\]$"
                 --expect "^Alert: GetParams=\\[\\]$"
                 --timeout 30)
