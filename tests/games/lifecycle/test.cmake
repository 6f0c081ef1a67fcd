# A first SIGTERM, SIGINT or SIGHUP is a close request: the platform posts
# WM_CLOSE, the game window makes it the quit message, and the script's Quit
# ends its own loop.
foreach(sig TERM INT HUP)
  pze_add_game_test(quit_on_sig${sig}
                    --signal ${sig} --signal-after "^Alert: running$"
                    --expect "^Alert: order: main, Init, Run, Quit, end of Run$"
                    --timeout 30)
endforeach()
