# Every script of the game is in its packed archive (pzpack at set-up): the
# main script imports a second one (once, whatever the letter case) and loads
# a third as a module whose data and functions come over.
pze_add_game_test(from_the_archive
                  --setup "'$<TARGET_FILE:pzpack>' archive GAME.DAT packed && rm -r packed"
                  --expect "^Alert: imported: 42 loads=1, module: 11 12 start=12 shared=true exists=true$"
                  --timeout 30)
