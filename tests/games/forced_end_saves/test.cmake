# A game ended at once while it writes a large save without handling
# messages (see DATA/main.pzs), by a second signal or by a first one not
# taken within 3 seconds (SIGHUP too: the terminal it runs in was closed):
# no temporary save file is left anywhere, the old big.sav and slots/0.sav
# stay byte for byte, the save made before stays, and none of the saves
# still open made a file.
set(setup "mkdir slots && head -c 300000 /dev/urandom >big.sav && cp big.sav big.sav.kept && printf OLD >slots/0.sav && cp slots/0.sav slots/0.sav.kept")
set(after "cmp big.sav big.sav.kept && cmp slots/0.sav slots/0.sav.kept && test \"$(cat done.sav)\" = done && test $(ls -A slots | wc -l) = 2 && test -z \"$(find . -name '.pze-save-*')\"")
foreach(sig TERM INT HUP)
  if(sig STREQUAL "TERM")
    set(code 143)
  elseif(sig STREQUAL "INT")
    set(code 130)
  else()
    set(code 129)
  endif()
  pze_add_game_test(not_taken_sig${sig}
                    --setup "${setup}" --after "${after}"
                    --signal ${sig} --signal-after "^Alert: written 100 pieces$" --exit ${code}
                    --expect "^pze: SIG${sig} not taken within 3 seconds .+: ending at once$"
                    --reject "^Alert: saved$"
                    --timeout 30)
  pze_add_game_test(second_sig${sig}
                    --setup "${setup}" --after "${after}"
                    --signal ${sig} --signal-after "^Alert: written 100 pieces$"
                    --signal-again-after "^Alert: written 200 pieces$" --exit ${code}
                    --expect "^pze: SIG${sig} again: ending at once$"
                    --reject "not taken within" --reject "^Alert: saved$"
                    --timeout 30)
endforeach()
