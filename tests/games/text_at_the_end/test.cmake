# A finalizer that draws text runs as the heap goes, whichever way the game
# ends (see DATA/main.pzs), and above all when it could not start: the
# missing main script and one that does not compile (where no finalizer can
# be made) too. A label it drew outlived the fonts when a start failed: the
# release build crashed in about half the runs, so each ending runs 20 times
# there; one run in the sanitizer build, under GC torture, sees a use after
# free every time.
set(fonts "$<TARGET_FILE:pzpack> font DATA/0.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf && $<TARGET_FILE:pzpack> font --size 9 --count 128 DATA/small.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(PZE_GAME_LABEL STREQUAL "gc_torture")
  set(runs 1)
else()
  set(runs 20)
endif()
set(finalized "^Alert: at the end: drew [0-9]+ pixels of text$")
# name | PARAMS | a shell command before the run | the runner's options (","-separated) | the error box's first line, or none
set(endings
    "main_script_missing||rm DATA/main.pzs|--reject,^Alert|Couldn't load main script"
    "main_script_does_not_compile||printf 'function Init( {' > DATA/main.pzs|--reject,^Alert|ERROR: SyntaxError: .*"
    "error_in_the_main_script|main||--expect-once,${finalized}|ERROR: Error: the main script failed on purpose"
    "no_init|noinit||--expect-once,${finalized}|ERROR: ReferenceError: identifier 'Init' undefined"
    "error_in_init|init||--expect-once,${finalized}|ERROR: Error: Init failed on purpose"
    "error_in_quit_during_init|quitininit||--env,PZE_INPUT=close.txt,--expect-once,${finalized}|ERROR: Error: Quit failed on purpose"
    "error_in_run|run||--expect-once,${finalized}|ERROR: Error: Run failed on purpose"
    "run_returns|||--expect-once,${finalized}|none")
foreach(row IN LISTS endings)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 params)
  list(GET fields 2 before)
  list(GET fields 3 options)
  list(GET fields 4 box)
  string(REPLACE "," ";" options "${options}")
  set(setup "${fonts}")
  if(before)
    set(setup "${setup} && ${before}")
  endif()
  if(NOT box STREQUAL "none")
    list(APPEND options --errors 1 --expect-once "^Error: ${box}$")
  endif()
  pze_add_game_test(${name}
                    --setup "${setup}"
                    --runs ${runs}
                    --reject "Sanitizer|runtime error"
                    ${options}
                    --timeout 120
                    -- ${params})
endforeach()
