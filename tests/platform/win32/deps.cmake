# One smoke test with a real X window under Xvfb (no headless flag); skipped
# with a message where xvfb-run is missing. -noreset: the server would reset
# whenever its last client leaves and drop the connections that arrive meanwhile.
add_test(NAME ${name}.RealWindowUnderXvfb
  COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || { echo 'xvfb-run is missing (Debian package xvfb): the real-window smoke test is skipped'; exit 77; }; exec xvfb-run -a -s \"-screen 0 1280x1024x24 -noreset\" \"$0\" --gtest_filter=RealWindowSmoke.*"
          $<TARGET_FILE:${name}_tests>)
set_tests_properties(${name}.RealWindowUnderXvfb PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 120
  RESOURCE_LOCK xvfb
  ENVIRONMENT "PZE_HEADLESS=0;SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy;PZE_REAL_WINDOW_SMOKE=1")
