# A backdrop picture made by pzpack: the script's mask and hotspot queries
# and the coordinate mapping, headless.
pze_add_game_test(queries
                  --setup "$<TARGET_FILE:pzpack> picture --walk src/room.walk --hotspots src/room.hotspots --control src/room.control --name 1=door --name 2=chest DATA/room.PZP src/room.png"
                  --expect "^Alert: natural room 80 60 1 0 2 5 7 0 door chest \\*$"
                  --expect "^Alert: scaled 160 120 chest door \\{\"x\":75,\"y\":55\\} \\{\"x\":80,\"y\":60\\}$"
                  --expect "^Alert: cleared \\* 0$"
                  --timeout 30)
