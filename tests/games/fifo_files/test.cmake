# FIFOs named GAME.DAT, settings.xml, main.pzs (beside DATA, where loose
# files win) and a picture's file: opening one would wait for a writer that
# never comes. They are not files: the game starts from DATA and says that
# the picture is missing.
pze_add_game_test(are_no_files
                  --setup "mkfifo GAME.DAT settings.xml main.pzs ROOM.PZP DATA/settings.xml DATA/ROOM.PZP"
                  --expect "^Couldn't load backdrop \\[room\\]: no room.PZP in the current directory"
                  --expect "^Alert: started 320x240$"
                  --timeout 30)
