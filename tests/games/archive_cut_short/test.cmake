# The archive cut short in place while the game runs (see src/main.pzs): each
# member read after the cut is measured against the file as it is then. A
# stored one gives its bytes up to the cut, one wholly past it gives none,
# a deflated one does not inflate, and each says so on stderr.
set(member "^Archive member \\[")
pze_add_game_test(read_again_after_the_archive_is_cut_short
                  --setup "bash make_game.sh"
                  --meanwhile-after "^Alert: before the cut" --meanwhile "truncate -s 30000 GAME.DAT && touch cut.done"
                  --expect "^Alert: before the cut: BIG.TXT whole, PAGES.LOG whole, TAIL.TXT whole$"
                  --expect "^Alert: after the cut: BIG.TXT 29963 bytes, as far as they go, PAGES.LOG cannot be read, TAIL.TXT 0 bytes, as far as they go$"
                  --expect-once "${member}BIG.TXT\\] in GAME.DAT: cut: the archive ends 29963 bytes into its 81700 bytes of data$"
                  --expect-once "${member}PAGES.LOG\\] in GAME.DAT: cannot be read: the archive ends inside its compressed data$"
                  --expect-once "${member}TAIL.TXT\\] in GAME.DAT: cut: the archive ends 0 bytes into its 15 bytes of data$"
                  --timeout 60)
