# A finalizer that runs as the heap goes at the end stops and destroys the
# sounds still playing, on each back end; the run in the sanitizer build
# (under GC torture) also shows that no freed sound is touched.
set(setup "$<TARGET_FILE:pzpack> wave DATA/beep.WAV 440:200 && $<TARGET_FILE:pzpack> wave DATA/click.WAV 880:20 && $<TARGET_FILE:pzpack> midi DATA/tune.PZA 60:2 67:2")
set(gone "ReferenceError: error \\(rc -4\\)")
set(ended "playing false, destroyed, ${gone}")
# name | the runner's options | what the finalizer reports
set(back_ends
    "fmod||beep playing true, stopped, ${ended} / tune playing true, stopped, ${ended} / click ${gone}"
    "win32_without_fmod|--env,PZE_NO_FMOD=1|beep playing false, stopped, ${ended} / click ${gone}")
foreach(row IN LISTS back_ends)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 options)
  list(GET fields 2 report)
  string(REPLACE "," ";" options "${options}")
  pze_add_game_test(${name}
                    --setup "${setup}"
                    --expect-once "^Alert: at the end: ${report}$"
                    --reject "Sanitizer|runtime error"
                    ${options}
                    --timeout 120)
endforeach()
