# The archive written over in place in pieces of 1,000 bytes, its two
# versions (of one size and other layouts) in turn, 600 times, while the
# game reads its five deflated members again and again (see src/main.pzs):
# each read gives the member of one version whole, or is refused with a
# line naming it; none gives neither.
pze_add_game_test(members_read_while_the_archive_is_written_over_in_pieces
                  --setup "bash make_game.sh"
                  --meanwhile-after "^Alert: reading while" --meanwhile "bash write_in_turn.sh 600"
                  --expect "^Alert: after [0-9]+ rounds: [1-9][0-9]* reads of version A, [1-9][0-9]* of version B, [0-9]+ refused, 0 of neither$"
                  --timeout 120)
