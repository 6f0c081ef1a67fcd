# The demo runs from its packed GAME.DAT alone (build/demo-packed): its
# settings.xml inside gives the window its size, and it runs until SIGTERM.
add_test(NAME games.demo_packed.runs_from_the_archive
         COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:pze> --game ${CMAKE_BINARY_DIR}/demo-packed
                 --expect "^Game window \"PZE demo\": client 640x480 at .*, game 320x240$"
                 --signal TERM --signal-after "^Game window"
                 --timeout 30)
set_tests_properties(games.demo_packed.runs_from_the_archive PROPERTIES ENVIRONMENT "PZE_DEBUG=1")
