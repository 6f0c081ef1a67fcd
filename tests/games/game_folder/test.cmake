# The data source reads the files it found at start, for a game packed into
# GAME.DAT (stored or deflated) or laid out as DATA: in a folder whose name
# holds a backslash (it starts, its current directory stays its folder and a
# save goes there), when the game renames its own folder while it runs, and
# after "SetCurrentDirectory" into a folder holding other files of the same
# names. The game checks every file it reads and reports.
set(unread "^Archive member|^Couldn't|decoy")
foreach(layout stored deflated directory)
  foreach(case "start|in_a_folder_named_with_a_backslash|game\\1"
               "rename|renamed_while_it_runs|game"
               "elsewhere|after_SetCurrentDirectory|game\\1")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 scenario)
    list(GET case 1 name)
    list(GET case 2 folder)
    pze_add_game_test(${layout}_${name}
                      --folder "${folder}"
                      --setup "bash make_game.sh '$<TARGET_FILE:pzpack>' ${layout}"
                      --expect "^Alert: read from where it started: ${scenario}, every file$"
                      --reject "${unread}"
                      --signal TERM --signal-after "^Alert: read from where it started"
                      --timeout 30
                      -- ${scenario} "${folder}")
  endforeach()
endforeach()
