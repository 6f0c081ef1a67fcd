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
# The same archive encrypted (each member's data start with its 12-byte
# cipher header): cut inside BIG.TXT's data, and inside its cipher header.
# Members cut inside or before their cipher header are cut, as above, not
# read with a wrong password.
set(archive_password "cut-archive-secret")
pze_add_game_test(encrypted_read_again_after_the_archive_is_cut_short
                  --setup "bash make_game.sh ${archive_password}"
                  --meanwhile-after "^Alert: before the cut" --meanwhile "truncate -s 30000 GAME.DAT && touch cut.done"
                  --expect "^Alert: before the cut: BIG.TXT whole, PAGES.LOG whole, TAIL.TXT whole$"
                  --expect "^Alert: after the cut: BIG.TXT 29951 bytes, as far as they go, PAGES.LOG cannot be read, TAIL.TXT 0 bytes, as far as they go$"
                  --expect-once "${member}BIG.TXT\\] in GAME.DAT: cut: the archive ends 29963 bytes into its 81712 bytes of data$"
                  --expect-once "${member}PAGES.LOG\\] in GAME.DAT: cannot be read: the archive ends inside its compressed data$"
                  --expect-once "${member}TAIL.TXT\\] in GAME.DAT: cut: the archive ends 0 bytes into its 27 bytes of data$"
                  --reject "password"
                  --timeout 60)
pze_add_game_test(encrypted_cut_inside_a_cipher_header
                  --setup "bash make_game.sh ${archive_password}"
                  --meanwhile-after "^Alert: before the cut" --meanwhile "truncate -s 42 GAME.DAT && touch cut.done"
                  --expect "^Alert: before the cut: BIG.TXT whole, PAGES.LOG whole, TAIL.TXT whole$"
                  --expect "^Alert: after the cut: BIG.TXT 0 bytes, as far as they go, PAGES.LOG cannot be read, TAIL.TXT 0 bytes, as far as they go$"
                  --expect-once "${member}BIG.TXT\\] in GAME.DAT: cut: the archive ends 5 bytes into its 81712 bytes of data$"
                  --expect-once "${member}PAGES.LOG\\] in GAME.DAT: cannot be read: the archive ends inside its compressed data$"
                  --expect-once "${member}TAIL.TXT\\] in GAME.DAT: cut: the archive ends 0 bytes into its 27 bytes of data$"
                  --reject "password"
                  --timeout 60)
set_tests_properties(games.archive_cut_short.encrypted_read_again_after_the_archive_is_cut_short
                     games.archive_cut_short.encrypted_cut_inside_a_cipher_header
                     PROPERTIES ENVIRONMENT "PZE_ARCHIVE_PASSWORD=${archive_password}")
