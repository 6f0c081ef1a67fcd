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

# An archive of another layout copied over GAME.DAT while the game runs (cp
# writes the same file again), after the game read every member of the old
# one (see src/layout.pzs and make_layout_game.sh): each member read after
# the copy is the new archive's, whole, at its new place and size; one the
# new archive lacks cannot be read. Archives made by pzpack, Info-ZIP (stored
# and deflated: a deflated grown.txt of 21000 bytes where the old one had
# 20000) and 7-Zip.
set(before "grown.txt version ONE \\(20000 bytes\\), m1.txt version ONE \\(3000 bytes\\), m2.txt version ONE \\(1500 bytes\\), tail.txt version ONE \\(4000 bytes\\)")
set(after_larger "a_first.txt cannot be read, grown.txt version TWO \\(21000 bytes\\), m1.txt version TWO \\(4000 bytes\\), m2.txt version TWO \\(2500 bytes\\), tail.txt version TWO \\(5000 bytes\\)")
set(after_smaller "a_first.txt cannot be read, grown.txt version TWO \\(19000 bytes\\), m1.txt version TWO \\(2000 bytes\\), m2.txt version TWO \\(500 bytes\\), tail.txt version TWO \\(3000 bytes\\)")
set(after_added-first "a_first.txt version TWO \\(2500 bytes\\), grown.txt version TWO \\(20000 bytes\\), m1.txt version TWO \\(3000 bytes\\), m2.txt version TWO \\(1500 bytes\\), tail.txt version TWO \\(4000 bytes\\)")
set(desc_larger with_larger_members)
set(desc_smaller with_smaller_members)
set(desc_added-first with_a_member_added_first)
set(desc_taken-out with_a_member_taken_out)
set(after_taken-out "a_first.txt cannot be read, grown.txt version TWO \\(20000 bytes\\), m1.txt version TWO \\(3000 bytes\\), m2.txt cannot be read, tail.txt version TWO \\(4000 bytes\\)")
foreach(archiver pzpack zip zip-deflated 7zip)
  foreach(change larger smaller added-first taken-out)
    string(REPLACE "-" "_" name "members_read_after_a_${archiver}_archive_${desc_${change}}_is_copied_over_it")
    pze_add_game_test(${name}
                      --setup "bash make_layout_game.sh '$<TARGET_FILE:pzpack>' ${archiver} ${change}"
                      --meanwhile-after "^Alert: before the copy" --meanwhile "cp v_TWO.zip GAME.DAT && touch copied.done"
                      --expect "^Alert: before the copy: a_first.txt cannot be read, ${before}$"
                      --expect "^Alert: after the copy: ${after_${change}}$"
                      --reject "^Archive"
                      --timeout 60)
  endforeach()
endforeach()
# The archive written over in place in pieces of 1,000 bytes, its two
# versions (of one size and other layouts) in turn, 600 times, while the
# game reads its five deflated members again and again (see src/racing.pzs):
# each read gives the member of one version whole, or is refused, and then a
# line says why (refusals_are_told.sh); none gives neither. The same with cp,
# 600 times: each copy cuts the file to nothing and writes it again, and an
# archive read meanwhile is not done, not one without members. A read is
# refused when the writer keeps the archive unfinished through the reader's
# retries (31 ms), which a copy of 4 KB does not on an idle machine (nearly
# always none are refused); on a busy one a copy held up between its cut and
# its write can, and the reads meanwhile are refused too (894 of 2,400 on a
# machine running the whole suite).
foreach(writing pieces cp)
  if(writing STREQUAL "pieces")
    set(name members_read_while_the_archive_is_written_over_in_pieces)
  else()
    set(name members_read_while_the_archive_is_copied_over_again_and_again)
  endif()
  pze_add_game_test(${name}
                    --setup "bash make_racing_game.sh"
                    --meanwhile-after "^Alert: reading while" --meanwhile "bash write_in_turn.sh 600 ${writing}"
                    --expect "^Alert: after [0-9]+ rounds: [1-9][0-9]* reads of version A, [1-9][0-9]* of version B, [0-9]+ refused, 0 of neither$"
                    --after "bash refusals_are_told.sh"
                    --timeout 120)
endforeach()
