# The demo (build/demo) played headless, its user folder a fresh folder of
# the build tree (XDG_DATA_HOME). A first run clicks right of the pillar,
# opens the options window, drags it by its title bar, saves a screenshot,
# turns the sound off with its check box, clicks its walk-speed field and
# steps it up with the Up key, clicks low on the grass right of the pillar
# and saves a second screenshot: the player must have walked toward the
# clicks (it starts at 120,200 on the picture),
# and the screenshots and the settings file must be there. A second run opens
# the window with Escape, closes it with its "x" button, opens it with O and
# closes it with its "Close" button.
set(demo_run "PZE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '$<TARGET_FILE:${PZE_GAME_PZE}>' report")
function(demo_first_run home out)
  set(folder "${home}/PZE demo")
  set(${out} "rm -rf '${home}' && XDG_DATA_HOME='${home}' PZE_INPUT='${CMAKE_CURRENT_LIST_DIR}/first_run.txt' ${demo_run} 2>first.log; cat first.log >&2; grep -q '^Alert: Screenshot saved to ${folder}/screenshot-1.bmp$' first.log && grep -q '^Alert: Screenshot saved to ${folder}/screenshot-2.bmp$' first.log && grep -Eq '^Alert: player at (2[4-9][0-9]|3[0-9][0-9]),1[4-9][0-9], sound off volume 200 speed 3, options open at 30,57 \\(opened 1, closed 0\\)$' first.log && test -s '${folder}/screenshot-1.bmp' && test -s '${folder}/screenshot-2.bmp' && test -s '${folder}/settings.dat'" PARENT_SCOPE)
endfunction()
function(demo_second_run name home setup_more)
  demo_first_run(${home} first)
  add_test(NAME games.demo_play.${name}
           COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:${PZE_GAME_PZE}> --game ${CMAKE_BINARY_DIR}/demo
                   --setup "${first}${setup_more}"
                   --env "XDG_DATA_HOME=${home}"
                   --env "PZE_INPUT=${CMAKE_CURRENT_LIST_DIR}/second_run.txt"
                   ${ARGN}
                   --timeout 60
                   -- report)
endfunction()

# A second run with the same user folder finds the changed settings.
demo_second_run(settings_survive_a_second_run ${CMAKE_CURRENT_BINARY_DIR}/demo_play_saved ""
                --expect "^Alert: player at 120,200, sound off volume 200 speed 3, options closed \\(opened 2, closed 2\\)$")
# A settings file cut short (in its volume record) gives the defaults, without an error.
demo_second_run(cut_settings_give_the_defaults ${CMAKE_CURRENT_BINARY_DIR}/demo_play_cut
                " && truncate -s 52 '${CMAKE_CURRENT_BINARY_DIR}/demo_play_cut/PZE demo/settings.dat'"
                --expect "^Alert: player at 120,200, sound on volume 200 speed 2, options closed \\(opened 2, closed 2\\)$")
# The first run's screenshots show the state (frames/ looks at them): the
# "Sound" box ticked while the sound is on and empty once it is off, and the
# player, its walk over, standing on its first cel.
set(demo_frames_home ${CMAKE_CURRENT_BINARY_DIR}/demo_play_frames)
demo_first_run(${demo_frames_home} first)
add_test(NAME games.demo_play.saved_frames_show_the_sound_box_and_the_standing_player
         COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:${PZE_GAME_PZE}> --game ${CMAKE_CURRENT_LIST_DIR}/frames
                 --setup "cp -r '${CMAKE_BINARY_DIR}/demo' demo && (cd demo && ${first}) && cp '${demo_frames_home}/PZE demo/screenshot-1.bmp' DATA/ticked.bmp && cp '${demo_frames_home}/PZE demo/screenshot-2.bmp' DATA/standing.bmp"
                 --expect "^Alert: box ticked then empty, player standing$"
                 --timeout 60)
# In the options window Tab moves the focus between the hotspot list and the
# walk-speed field alone: three Tabs, each followed by Up, step the speed
# twice (from 2 to 4).
# The same in a real window, whose keyboard focus the window system gives.
foreach(window IN ITEMS headless _in_a_real_window)
  set(where)
  if(window STREQUAL "headless")
    set(window "")
  else()
    set(where ${PZE_GAME_REAL_WINDOW})
  endif()
  set(demo_tab_home ${CMAKE_CURRENT_BINARY_DIR}/demo_play_tab${window})
  set(test games.demo_play.tab_moves_the_focus_between_the_list_and_the_speed_field${window})
  add_test(NAME ${test}
           COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:${PZE_GAME_PZE}> --game ${CMAKE_BINARY_DIR}/demo
                   ${where}
                   --setup "rm -rf '${demo_tab_home}'"
                   --env "XDG_DATA_HOME=${demo_tab_home}"
                   --env "PZE_INPUT=${CMAKE_CURRENT_LIST_DIR}/tab_run.txt"
                   --expect "^Alert: player at 120,200, sound on volume 200 speed 4, options open at 60,37 \\(opened 1, closed 0\\)$"
                   --timeout 60
                   -- report)
  if(window)
    set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK xvfb)
  endif()
endforeach()
