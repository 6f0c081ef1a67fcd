# The script's background colour in a real window: under Xvfb, screenshots of
# the root window (xwd) are taken until the game's client area shows the
# colour; then the game is asked to close. Skipped where xvfb-run is missing.
add_test(NAME games.backdrop_colour.real_window_under_xvfb
         COMMAND ${game_dir}/x11_screenshot.sh $<TARGET_FILE:pze> ${game_dir} 3366CC 76800)
set_tests_properties(games.backdrop_colour.real_window_under_xvfb PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 120
  RESOURCE_LOCK xvfb
  ENVIRONMENT "PZE_HEADLESS=0;SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy")
