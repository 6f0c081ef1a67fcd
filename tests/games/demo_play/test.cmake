# The demo (build/demo) played headless, its user folder a fresh folder of
# the build tree (XDG_DATA_HOME). A first run clicks right of the pillar,
# opens the options window, drags it by its title bar, saves a screenshot,
# turns the sound off with its check box, clicks its walk-speed field and
# steps it up with the Up key, clicks low on the grass right of the pillar
# and saves a second screenshot: the player must have walked toward the
# clicks (it starts at 120,200 on the picture),
# and the screenshots and the settings file must be there. A second run opens
# the window with Escape, closes it with its "x" button, opens it with O and
# closes it with its "Close" button. The demo's report gives the settings and
# the volume it gave its tune ("tune N").
set(demo_run "PZE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '$<TARGET_FILE:${PZE_GAME_PZE}>' report")
function(demo_first_run home out)
  set(folder "${home}/PZE demo")
  set(${out} "rm -rf '${home}' && XDG_DATA_HOME='${home}' PZE_INPUT='${CMAKE_CURRENT_LIST_DIR}/first_run.txt' ${demo_run} 2>first.log; cat first.log >&2; grep -q '^Alert: Screenshot saved to ${folder}/screenshot-1.bmp$' first.log && grep -q '^Alert: Screenshot saved to ${folder}/screenshot-2.bmp$' first.log && grep -Eq '^Alert: player at (2[4-9][0-9]|3[0-9][0-9]),(1[4-9][0-9]|20[0-9]), sound off volume 200 speed 3 tune 0, options open at 30,57 \\(opened 1, closed 0\\)$' first.log && test -s '${folder}/screenshot-1.bmp' && test -s '${folder}/screenshot-2.bmp' && test -s '${folder}/settings.dat'" PARENT_SCOPE)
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
                --expect "^Alert: player at 120,200, sound off volume 200 speed 3 tune 0, options closed \\(opened 2, closed 2\\)$")
# A settings file cut short (in its volume record) gives the defaults, without an error.
demo_second_run(cut_settings_give_the_defaults ${CMAKE_CURRENT_BINARY_DIR}/demo_play_cut
                " && truncate -s 52 '${CMAKE_CURRENT_BINARY_DIR}/demo_play_cut/PZE demo/settings.dat'"
                --expect "^Alert: player at 120,200, sound on volume 200 speed 2 tune 200, options closed \\(opened 2, closed 2\\)$")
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
# games.demo_play.NAME[_in_a_real_window]: the demo (build/demo) run by the
# runner with a fresh user folder HOME, replaying INPUT, after the shell
# command SETUP (may be empty); the other arguments are the runner's. MODE is
# headless, windowless (no window, but SDL's audio drivers, for the disk
# driver's recording) or real_window (under Xvfb, holding its lock; the name
# ends in _in_a_real_window).
function(demo_play_test name mode home input setup)
  set(where)
  if(mode STREQUAL "windowless")
    set(where --not-headless --env SDL_VIDEODRIVER=offscreen)
  elseif(mode STREQUAL "real_window")
    set(where ${PZE_GAME_REAL_WINDOW})
    set(name ${name}_in_a_real_window)
  endif()
  add_test(NAME games.demo_play.${name}
           COMMAND ${PZE_GAME_RUNNER} --pze $<TARGET_FILE:${PZE_GAME_PZE}> --game ${CMAKE_BINARY_DIR}/demo
                   ${where}
                   --setup "rm -rf '${home}'${setup}"
                   --env "XDG_DATA_HOME=${home}"
                   --env "PZE_INPUT=${CMAKE_CURRENT_LIST_DIR}/${input}"
                   ${ARGN}
                   --timeout 60
                   -- report)
  if(mode STREQUAL "real_window")
    set_tests_properties(games.demo_play.${name} PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK xvfb)
  endif()
endfunction()

# A command for the runner's --after: the checker game CHECKER (a folder of
# this one) run headless beside the screenshots the demo saved in HOME, FRAMES
# being pairs screenshot-N.bmp=NAME.bmp (the checker loads NAME.bmp); its
# report must match EXPECT, without an error.
function(demo_check_frames out checker home frames expect)
  set(copies "")
  foreach(pair IN LISTS frames)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(APPEND copies " && cp '${home}/PZE demo/${from}' 'check/${to}'")
  endforeach()
  # No ";" in it: the runner's options pass through a CMake list.
  set(${out} "cp -r '${CMAKE_CURRENT_LIST_DIR}/${checker}' check${copies} && cd check && (PZE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '$<TARGET_FILE:${PZE_GAME_PZE}>' 2>check.log || true) && cat check.log && grep -Eq '${expect}' check.log && ! grep -q '^Error: ' check.log" PARENT_SCOPE)
endfunction()

foreach(mode IN ITEMS headless real_window)
  # In the options window Tab moves the focus between the hotspot list and
  # the walk-speed field alone: three Tabs, each followed by Up, step the
  # speed twice (from 2 to 4). In a real window the window system gives the
  # keyboard focus.
  demo_play_test(tab_moves_the_focus_between_the_list_and_the_speed_field ${mode}
                 ${CMAKE_CURRENT_BINARY_DIR}/demo_play_tab_${mode} tab_run.txt ""
                 --expect "^Alert: player at 120,200, sound on volume 200 speed 4 tune 200, options open at 60,37 \\(opened 1, closed 0\\)$")

  # The hotspot list shows which item is selected, in a colour its text
  # reads on, and whether it has the keyboard focus: screenshots with the
  # list focused, after Down, and after Tab took the focus away.
  set(home ${CMAKE_CURRENT_BINARY_DIR}/demo_play_list_${mode})
  demo_check_frames(check list_frames ${home}
                    "screenshot-1.bmp=focused.bmp;screenshot-2.bmp=down.bmp;screenshot-3.bmp=blurred.bmp"
                    "^Alert: selection rows 0 1 1, text shown, focus shown$")
  demo_play_test(the_hotspot_list_shows_its_selection_and_its_focus ${mode} ${home} list_run.txt ""
                 --expect "^Alert: player at 120,200, sound on volume 200 speed 2 tune 200, options open at 60,37 \\(opened 1, closed 0\\)$"
                 --after "${check}")

  # High on the grass the player passes behind the pillar, below its foot in
  # front of it: walked over the pillar's columns above the foot, the
  # pillar hides its legs; walked round the foot to a point below it, over
  # the pillar's columns (which the walk mask lets it reach: the report
  # says where it stopped), all its legs show over the pillar.
  set(home ${CMAKE_CURRENT_BINARY_DIR}/demo_play_pillar_${mode})
  demo_check_frames(check pillar_frames ${home} "screenshot-1.bmp=behind.bmp;screenshot-2.bmp=front.bmp"
                    "^Alert: legs over the pillar: behind 0, in front all [1-9][0-9]*$")
  demo_play_test(the_player_passes_behind_the_pillar_and_in_front_of_it ${mode} ${home} pillar_run.txt ""
                 --expect "^Alert: player at (22[4-9]|23[0-9]|24[0-9]|25[0-3]),208, sound on volume 200 speed 2 tune 200, options closed \\(opened 0, closed 0\\)$"
                 --after "${check}")
endforeach()

# The tune follows the sound settings: M and the options' "Sound" check box
# silence it, - makes it softer and + louder. The master volume does not
# reach MIDI music, so the demo sets the tune's own volume too; before it
# did, the tune played on unchanged. Each case is recorded by SDL's disk
# audio driver and compared with a recording of the tune at the default
# settings made first (tune_loudness.sh): without a window (windowless), and
# for M and the check box in a real window too.
#
# demo_tune_test: games.demo_play.NAME in each MODE given after RATIO, the
# demo replaying tune/INPUT.txt; the report must match REPORT (from the
# settings on), and the tune's loudness lie between RATIO's two numbers
# times the reference's.
function(demo_tune_test name input report ratio)
  foreach(mode IN LISTS ARGN)
    set(home ${CMAKE_CURRENT_BINARY_DIR}/demo_play_tune_${input}_${mode})
    set(reference "XDG_DATA_HOME='${home}' PZE_INPUT='${CMAKE_CURRENT_LIST_DIR}/tune/reference.txt' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=reference.raw env -u PZE_HEADLESS -u DISPLAY -u WAYLAND_DISPLAY '$<TARGET_FILE:${PZE_GAME_PZE}>' report 2>reference.log; cat reference.log >&2; grep -q '^Alert: player at 120,200, sound on volume 200 speed 2 tune 200, options closed' reference.log && rm -rf '${home}'")
    demo_play_test(${name} ${mode} ${home} tune/${input}.txt " && ${reference}"
                   --env SDL_AUDIODRIVER=disk --env SDL_DISKAUDIOFILE=tune.raw
                   --expect "^Alert: player at 120,200, ${report}$"
                   --after "'${CMAKE_CURRENT_LIST_DIR}/tune_loudness.sh' reference.raw tune.raw ${ratio}")
  endforeach()
endfunction()
demo_tune_test(m_silences_the_tune m
               "sound off volume 200 speed 2 tune 0, options closed \\(opened 0, closed 0\\)" "0 0.01"
               windowless real_window)
demo_tune_test(the_sound_box_silences_the_tune sound_box
               "sound off volume 200 speed 2 tune 0, options open at 60,37 \\(opened 1, closed 0\\)" "0 0.01"
               windowless real_window)
demo_tune_test(minus_makes_the_tune_softer softer
               "sound on volume 125 speed 2 tune 125, options closed \\(opened 0, closed 0\\)" "0.55 0.72"
               windowless)
demo_tune_test(plus_makes_the_tune_louder louder
               "sound on volume 250 speed 2 tune 250, options closed \\(opened 0, closed 0\\)" "1.15 1.35"
               windowless)
