# An archive of another layout copied over GAME.DAT while the game runs (cp
# writes the same file again), after the game read every member of the old
# one (see src/main.pzs and make_game.sh): each member read after the copy
# is the new archive's, whole, at its new place and size; one the new
# archive lacks cannot be read. Archives made by pzpack, Info-ZIP (stored
# and deflated: a deflated grown.txt of 21000 bytes where the old one had
# 20000) and 7-Zip.
set(before "grown.txt version ONE \\(20000 bytes\\), m1.txt version ONE \\(3000 bytes\\), m2.txt version ONE \\(1500 bytes\\), tail.txt version ONE \\(4000 bytes\\)")
set(after_larger "a_first.txt cannot be read, grown.txt version TWO \\(21000 bytes\\), m1.txt version TWO \\(4000 bytes\\), m2.txt version TWO \\(2500 bytes\\), tail.txt version TWO \\(5000 bytes\\)")
set(after_smaller "a_first.txt cannot be read, grown.txt version TWO \\(19000 bytes\\), m1.txt version TWO \\(2000 bytes\\), m2.txt version TWO \\(500 bytes\\), tail.txt version TWO \\(3000 bytes\\)")
set(after_added-first "a_first.txt version TWO \\(2500 bytes\\), grown.txt version TWO \\(20000 bytes\\), m1.txt version TWO \\(3000 bytes\\), m2.txt version TWO \\(1500 bytes\\), tail.txt version TWO \\(4000 bytes\\)")
set(after_taken-out "a_first.txt cannot be read, grown.txt version TWO \\(20000 bytes\\), m1.txt version TWO \\(3000 bytes\\), m2.txt cannot be read, tail.txt version TWO \\(4000 bytes\\)")
foreach(archiver pzpack zip zip-deflated 7zip)
  foreach(change larger smaller added-first taken-out)
    string(REPLACE "-" "_" name "${archiver}_archive_${change}")
    pze_add_game_test(${name}
                      --setup "bash make_game.sh '$<TARGET_FILE:pzpack>' ${archiver} ${change}"
                      --meanwhile-after "^Alert: before the copy" --meanwhile "cp v_TWO.zip GAME.DAT && touch copied.done"
                      --expect "^Alert: before the copy: a_first.txt cannot be read, ${before}$"
                      --expect "^Alert: after the copy: ${after_${change}}$"
                      --reject "^Archive"
                      --timeout 60)
  endforeach()
endforeach()
