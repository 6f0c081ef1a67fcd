# Every kind of engine object alive when the game ends, and a finalizer that
# uses them all as the heap goes, draws text in two fonts and makes more, for
# every way a game ends (see DATA/main.pzs), the ways it cannot start too:
# the main script missing or not compiling (where no object can be made).
# The objects go with the script host, before the services they release
# into, so an order fault is a use after free, which the release build
# survives in some runs only (a label the finalizer drew outlived its font
# after a failed start, a crash in about half the runs): each ending runs 20
# times there (one run in the sanitizer build, where GC torture runs it,
# sees it every time). An error in Init and a close request also run in a
# real window.
set(fonts "$<TARGET_FILE:pzpack> font DATA/0.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf && $<TARGET_FILE:pzpack> font --size 9 --count 128 DATA/small.PZF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(data "$<TARGET_FILE:pzpack> view DATA/walker.PZV --loop src/room.png:2 && $<TARGET_FILE:pzpack> picture DATA/room.PZP src/room.png && $<TARGET_FILE:pzpack> wave DATA/beep.WAV 440:500")
if(PZE_GAME_LABEL STREQUAL "gc_torture")
  set(runs 1)
else()
  set(runs 20)
endif()
set(made "^Alert: made everything, the sound playing, the writer open, the reader open$")
set(wrote "wrote at the end")
# An error that ends the game drops the writers still open first.
set(dropped "the writer dropped: ReferenceError: error \\(rc -4\\)")
# name | PARAMS | a shell command before the run | the runner's options (","-separated) | the error box's first
# line, or none | what the finalizer did with the writer, or none when nothing could be made
set(endings
    "main_script_missing||rm DATA/main.pzs|--reject,^Alert|Couldn't load main script|none"
    "main_script_does_not_compile||printf 'function Init( {' > DATA/main.pzs|--reject,^Alert|ERROR: SyntaxError: .*|none"
    "error_in_main|main|||ERROR: Error: the main script failed on purpose|${dropped}"
    "no_init|noinit|||ERROR: ReferenceError: identifier 'Init' undefined|${dropped}"
    "error_in_init|init|||ERROR: Error: Init failed on purpose|${dropped}"
    "error_in_quit_during_init|quitininit||--env,PZE_INPUT=close.txt|ERROR: Error: Quit failed on purpose|${dropped}"
    "error_in_run|run|||ERROR: Error: Run failed on purpose|${dropped}"
    "error_in_quit|quit||--env,PZE_INPUT=close.txt|ERROR: Error: Quit failed on purpose|${dropped}"
    "error_in_onmouseevent|mouse||--env,PZE_INPUT=mouse.txt,--expect,^Alert: Run returns$|ERROR: Error: onMouseEvent failed on purpose|${wrote}"
    "error_in_onclick|click||--env,PZE_INPUT=click.txt|ERROR: Error: onClick failed on purpose|${dropped}"
    "run_returns|return||--expect,^Alert: Run returns$|none|${wrote}"
    "close_request|close||--env,PZE_INPUT=close.txt,--expect,^Alert: Run returns$|none|${wrote}"
    "sigterm|sigterm||--signal,TERM,--signal-after,^Alert: running$,--expect,^Alert: Run returns$|none|${wrote}")
foreach(row IN LISTS endings)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 params)
  list(GET fields 2 before)
  list(GET fields 3 options)
  list(GET fields 4 box)
  list(GET fields 5 writer)
  string(REPLACE "," ";" options "${options}")
  set(setup "${fonts} && ${data}")
  if(before)
    set(setup "${setup} && ${before}")
  endif()
  if(NOT box STREQUAL "none")
    list(APPEND options --errors 1 --expect-once "^Error: ${box}$")
  endif()
  if(NOT writer STREQUAL "none")
    list(APPEND options --expect-once "${made}" --expect-once
         "^Alert: at the end: used 9, the sound stopped, ${writer}, read //, drew [0-9]+ pixels of text$")
  endif()
  if(name STREQUAL "error_in_init" OR name STREQUAL "close_request")
    set(add pze_add_game_test_and_real_window)
  else()
    set(add pze_add_game_test)
  endif()
  cmake_language(CALL ${add} ${name}
                 --setup "${setup}"
                 --runs ${runs}
                 --reject "Sanitizer|runtime error"
                 ${options}
                 --timeout 120
                 -- ${params})
endforeach()
