# The seven Exists functions against their loaders, for loose files (empty
# or not, in folders, under another letter case, through ".."), files of DATA
# and of the packed archive, names that are nowhere, and after
# SetCurrentDirectory (make_files.sh lays the files out at set-up).
pze_add_game_test(as_the_loaders_find
                  --setup "bash make_files.sh '$<TARGET_FILE:pzpack>'"
                  --expect "^Alert: moved true. 126 answers, 0 differ$"
                  --reject "^Alert: differs"
                  --timeout 60)
