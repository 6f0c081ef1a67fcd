# Every script of the game is in its packed archive (pzpack at set-up): the
# main script imports a second one (once, whatever the letter case) and loads
# a third as a module whose data and functions come over.
pze_add_game_test(from_the_archive
                  --setup "'$<TARGET_FILE:pzpack>' archive GAME.DAT packed && rm -r packed"
                  --expect "^Alert: imported: 42 loads=1, module: 11 12 start=12 shared=true exists=true$"
                  --timeout 30)
# A finalizer run as the heap is destroyed, with no call of the engine's
# around it, imports a script that fails: the error goes on into the
# finalizer, which catches it, and the game has not failed; one it lets out
# is dropped as any finalizer's error is.
foreach(importer Import ImportOnce)
  pze_add_game_test(${importer}_in_a_finalizer_as_the_heap_goes
                    --setup "'$<TARGET_FILE:pzpack>' archive GAME.DAT packed && rm -r packed"
                    --expect-once "^Alert: finalizer caught: Error: module error$"
                    --timeout 120
                    -- ${importer})
  pze_add_game_test(${importer}_in_a_finalizer_as_the_heap_goes_uncaught
                    --setup "'$<TARGET_FILE:pzpack>' archive GAME.DAT packed && rm -r packed"
                    --expect-once "^Alert: finalizer imports$"
                    --reject "^Alert: finalizer caught"
                    --timeout 120
                    -- ${importer} uncaught)
endforeach()
