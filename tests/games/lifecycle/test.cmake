# SDL turns SIGTERM and SIGINT into SDL_QUIT, the platform into WM_CLOSE, the
# game window into the quit message: the script's Quit ends its own loop.
foreach(sig TERM INT)
  pze_add_game_test(quit_on_sig${sig}
                    --signal ${sig} --signal-after "^Alert: running$"
                    --expect "^Alert: order: main, Init, Run, Quit, end of Run$"
                    --timeout 30)
endforeach()
