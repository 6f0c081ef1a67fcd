# Two data directories: the "Select source" dialog decides (answered through
# PZE_DIALOG, headless). The directory row lists the titles, and the chosen
# directory's name becomes the data directory.
pze_add_game_test(second
                  --expect "^Dialog \"Select source\": answered \"ok:Directory=Second Game\"$"
                  --expect "^Alert: ran DATA2: WIDTH=250 HEIGHT=200$"
                  --expect "^Game window \"Second Window\": client 500x400 at .*, game 250x200$"
                  --timeout 30)
set_tests_properties(games.select_source.second PROPERTIES
                     ENVIRONMENT "PZE_DEBUG=1;PZE_DIALOG=ok:Directory=Second Game")
pze_add_game_test(first
                  --expect "^Alert: ran DATA$"
                  --timeout 30)
set_tests_properties(games.select_source.first PROPERTIES ENVIRONMENT "PZE_DIALOG=ok")
# Cancel, a close request, or no answer at all (a headless dialog is
# cancelled): the program ends without a window, a box or an error, code 0.
foreach(answer cancel close unset)
  pze_add_game_test(${answer}
                    --expect "^Dialog \"Select source\": cancelled|^Dialog \"Select source\": answered \"${answer}\"$"
                    --reject "^Alert: "
                    --reject "^Game window"
                    --errors 0 --exit 0
                    --timeout 30)
  if(answer STREQUAL "unset")
    set_tests_properties(games.select_source.${answer} PROPERTIES ENVIRONMENT "PZE_DEBUG=1;PZE_DIALOG=")
  else()
    set_tests_properties(games.select_source.${answer} PROPERTIES ENVIRONMENT "PZE_DEBUG=1;PZE_DIALOG=${answer}")
  endif()
endforeach()
