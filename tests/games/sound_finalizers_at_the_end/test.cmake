# A finalizer that runs as the heap goes at the end stops and destroys the
# sounds still playing, on each back end, whether the game ended by itself
# or on an error in Init or Run, or after a handler's error; the runs in
# the sanitizer build (under GC torture) also show that no freed sound is
# touched.
set(setup "$<TARGET_FILE:pzpack> wave DATA/beep.WAV 440:200 && $<TARGET_FILE:pzpack> wave DATA/click.WAV 880:20 && $<TARGET_FILE:pzpack> midi DATA/tune.PZA 60:2 67:2")
set(gone "ReferenceError: error \\(rc -4\\)")
set(ended "playing false, destroyed, ${gone}")
set(with_fmod "beep playing true, stopped, ${ended} / tune playing true, stopped, ${ended} / click ${gone}")
# name | the runner's options | PARAMS | the error the game ends on | what the finalizer reports
set(endings
    "fmod|||none|${with_fmod}"
    "win32_without_fmod|--env,PZE_NO_FMOD=1||none|beep playing false, stopped, ${ended} / click ${gone}"
    "fmod_after_an_error_in_init||init|Init failed on purpose|${with_fmod}"
    "fmod_after_an_error_in_run||run|Run failed on purpose|${with_fmod}"
    "fmod_after_a_handlers_error|--env,PZE_INPUT=mouse.txt|handler|the handler failed on purpose|${with_fmod}")
foreach(row IN LISTS endings)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 options)
  list(GET fields 2 params)
  list(GET fields 3 error)
  list(GET fields 4 report)
  string(REPLACE "," ";" options "${options}")
  set(errors)
  if(NOT error STREQUAL "none")
    set(errors --errors 1 --expect-once "^Error: ERROR: Error: ${error}$")
  endif()
  pze_add_game_test(${name}
                    --setup "${setup}"
                    --expect-once "^Alert: at the end: ${report}$"
                    ${errors}
                    --reject "Sanitizer|runtime error"
                    ${options}
                    --timeout 120
                    -- ${params})
endforeach()
