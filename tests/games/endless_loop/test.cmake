# SIGINT and SIGTERM reach a game through its message pump. A game that never
# pumps (an endless loop) is ended 3 seconds after the first signal, by that
# signal, with a line on stderr; one that pumps but goes on after its Quit is
# ended at once by a second signal.
foreach(sig TERM INT)
  if(sig STREQUAL "TERM")
    set(code 143)
  else()
    set(code 130)
  endif()
  pze_add_game_test(stuck_sig${sig}
                    --signal ${sig} --signal-after "^Alert: running$" --exit ${code}
                    --expect "^pze: SIG${sig} not taken within 3 seconds .+: ending at once$"
                    --reject "^Alert: quit asked$"
                    --timeout 30)
  pze_add_game_test(second_sig${sig}
                    --signal ${sig} --signal-after "^Alert: running$" --signal-again-after "^Alert: quit asked$"
                    --exit ${code}
                    --expect "^pze: SIG${sig} again: ending at once$"
                    --reject "not taken within"
                    --timeout 30 -- ignore-quit)
endforeach()
