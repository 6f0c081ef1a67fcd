if(NOT TARGET pze OR NOT EXISTS ${PROJECT_SOURCE_DIR}/script/JSGame.cpp)
  return()  # the entry point or the game's script functions are not built yet
endif()
# An error thrown by "Quit ()" inside a native reaches CGame::Run as the
# script's own error, never as a foreign C++ exception inside Duktape.
add_test(NAME games.quit_error.reported_by_run
         COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:pze> --game ${game_dir}
                 --signal TERM --signal-after "^Alert: running$"
                 --errors 1
                 --expect "^Error: ERROR: Error: Quit failed on purpose$"
                 --expect "at Quit \\(main:"
                 --expect "at Run \\(main:"
                 --reject "invalid c\\+\\+"
                 --reject "Run must not end normally"
                 --timeout 30)
