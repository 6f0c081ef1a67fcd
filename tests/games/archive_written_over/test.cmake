# Another archive of the same layout copied over GAME.DAT while the game
# runs (cp writes the same file again): the members read after the copy give
# the new archive's bytes, though the engine had read the old one's around
# them before (see src/main.pzs). Archives made by pzpack, Info-ZIP (stored
# and deflated) and 7-Zip.
foreach(archiver pzpack zip zip-deflated 7zip)
  if(archiver STREQUAL "pzpack")
    set(name members_read_after_an_archive_is_copied_over_it)
  else()
    string(REPLACE "-" "_" name "members_read_after_a_${archiver}_archive_is_copied_over_it")
  endif()
  pze_add_game_test(${name}
                    --setup "bash make_game.sh '$<TARGET_FILE:pzpack>' ${archiver}"
                    --meanwhile-after "^Alert: before the copy" --meanwhile "cp v_TWO.zip GAME.DAT && touch copied.done"
                    --expect "^Alert: before the copy: m1.txt says version ONE$"
                    --expect "^Alert: after the copy: m2.txt says version TWO, m1.txt says version TWO$"
                    --timeout 60)
endforeach()
