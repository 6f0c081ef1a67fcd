# A data directory, "Library" and an encrypted GAME.DAT (packed by pzpack at
# set-up) whose settings.xml gives the title, the game size, the window size
# and the main script's name: the window gets them, the main script comes
# from "Library" before the archive, and the password never shows.
set(archive_password "e2e-archive-secret")
pze_add_game_test(packed_settings
                  --setup "'$<TARGET_FILE:pzpack>' archive --encrypt GAME.DAT packed && rm -r packed"
                  --expect "^Alert: start from Library: WIDTH=400 HEIGHT=300$"
                  --expect "^Game window \"Packed Title\": client 600x450 at .*, game 400x300$"
                  --reject "wrong main script"
                  --reject "${archive_password}"
                  --timeout 30)
set_tests_properties(games.data_source.packed_settings PROPERTIES
                     ENVIRONMENT "PZE_DEBUG=1;PZE_ARCHIVE_PASSWORD=${archive_password}")
# With another password the archive's members cannot be read: the defaults
# stand and the main script is DATA's.
pze_add_game_test(wrong_password
                  --setup "PZE_ARCHIVE_PASSWORD=${archive_password} '$<TARGET_FILE:pzpack>' archive --encrypt GAME.DAT packed && rm -r packed"
                  --expect "^Alert: wrong main script: DATA/main.pzs$"
                  --expect "^Game window \"PZE\": client 320x240 at .*, game 320x240$"
                  --timeout 30)
set_tests_properties(games.data_source.wrong_password PROPERTIES
                     ENVIRONMENT "PZE_DEBUG=1;PZE_ARCHIVE_PASSWORD=another password")
# The packed settings in an archive Info-ZIP wrote with zip64 local headers
# (-fz: both sizes 0xFFFFFFFF, the real ones in the extra field) and
# encrypted: read as the archive above is.
pze_add_game_test(zip64_settings
                  --setup "cd packed && zip -q -fz -P '${archive_password}' ../GAME.DAT settings.xml start.pzs && cd .. && rm -r packed"
                  --expect "^Alert: start from Library: WIDTH=400 HEIGHT=300$"
                  --expect "^Game window \"Packed Title\": client 600x450 at .*, game 400x300$"
                  --reject "wrong main script"
                  --reject "^Archive"
                  --timeout 30)
set_tests_properties(games.data_source.zip64_settings PROPERTIES
                     ENVIRONMENT "PZE_DEBUG=1;PZE_ARCHIVE_PASSWORD=${archive_password}")
# An archive the scan refuses is told once, though start-up both probes it
# and reads it; the game goes on with DATA. (The "." in the line stands for
# its ";", which would split the argument.)
pze_add_game_test(refused_archive_told_once
                  --setup "rm -r packed && printf 'this is not an archive at all, but longer than a header' >GAME.DAT"
                  --expect "^Alert: wrong main script: DATA/main.pzs$"
                  --expect-once "^Couldn't read archive GAME.DAT: Unknown format at byte 0. none of its members can be read$"
                  --timeout 30)
