# Every kind of engine object alive when the game ends, for every way a game
# ends (see DATA/main.pzs): no crash at exit, whichever it is. The objects go
# with the script host, before the services they release into, so an order
# fault is a use after free, which the release build survives in some runs
# only: each ending runs 20 times there (one run in the sanitizer build, where
# GC torture runs it, sees it every time). An error in Init and a close
# request also run in a real window.
set(fonts "$<TARGET_FILE:pzpack> font DATA/0.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf && $<TARGET_FILE:pzpack> font --size 9 --count 128 DATA/small.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(data "$<TARGET_FILE:pzpack> view DATA/walker.PZV --loop src/room.png:2 && $<TARGET_FILE:pzpack> picture DATA/room.PZP src/room.png && $<TARGET_FILE:pzpack> wave DATA/beep.WAV 440:500")
if(PZE_GAME_LABEL STREQUAL "gc_torture")
  set(runs 1)
else()
  set(runs 20)
endif()
set(made "^Alert: made everything, the sound playing, the writer open, the reader open$")
# name | PARAMS | the runner's options for that ending (","-separated) | what failed, for the error box
set(endings
    "error_in_main|main||the main script"
    "error_in_init|init||Init"
    "error_in_run|run||Run"
    "error_in_quit|quit|--env,PZE_INPUT=close.txt|Quit"
    "error_in_onmouseevent|mouse|--env,PZE_INPUT=mouse.txt,--expect,^Alert: Run returns$|onMouseEvent"
    "error_in_onclick|click|--env,PZE_INPUT=click.txt|onClick"
    "run_returns|return|--expect,^Alert: Run returns$|"
    "close_request|close|--env,PZE_INPUT=close.txt,--expect,^Alert: Run returns$|"
    "sigterm|sigterm|--signal,TERM,--signal-after,^Alert: running$,--expect,^Alert: Run returns$|")
foreach(row IN LISTS endings)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 params)
  list(GET fields 2 options)
  list(GET fields 3 failed)
  string(REPLACE "," ";" options "${options}")
  if(failed)
    list(APPEND options --errors 1 --expect "^Error: ERROR: Error: ${failed} failed on purpose$")
  endif()
  if(name STREQUAL "error_in_init" OR name STREQUAL "close_request")
    set(add pze_add_game_test_and_real_window)
  else()
    set(add pze_add_game_test)
  endif()
  cmake_language(CALL ${add} ${name}
                 --setup "${fonts} && ${data}"
                 --runs ${runs}
                 --expect "${made}"
                 --reject "Sanitizer|runtime error"
                 ${options}
                 --timeout 120
                 -- ${params})
endforeach()
