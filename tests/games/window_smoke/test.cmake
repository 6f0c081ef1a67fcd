# The tests with a real window, under a virtual X server, skipped (with their
# reason in the output) where xvfb-run is missing. They hold the "xvfb" lock:
# xvfb-run -a picks its display by a lock file that parallel starts race for.
# They end the game twice: by a window manager's close request and by SIGTERM,
# on a 24-bit X screen; and once each on screens of 15 and 16 bits and on a
# 32-bit visual.
if(X11_FOUND)
  add_executable(x11_close_window ${game_dir}/x11_close_window.cpp)
  target_link_libraries(x11_close_window PRIVATE PkgConfig::X11)
  set(close_tool $<TARGET_FILE:x11_close_window>)
else()
  set(close_tool "")
endif()
foreach(ending wm_close sigterm)
  add_test(NAME games.window_smoke.real_window_${ending}
           COMMAND ${game_dir}/run_smoke.sh $<TARGET_FILE:pze> ${game_dir} ${ending} "${close_tool}")
  set_tests_properties(games.window_smoke.real_window_${ending} PROPERTIES SKIP_RETURN_CODE 77
                       RESOURCE_LOCK xvfb)
endforeach()
# The game starts and draws on desktops of every colour depth.
foreach(bits 15 16 32)
  add_test(NAME games.window_smoke.real_window_${bits}_bit_desktop
           COMMAND ${game_dir}/run_smoke.sh $<TARGET_FILE:pze> ${game_dir} sigterm "" ${bits})
  set_tests_properties(games.window_smoke.real_window_${bits}_bit_desktop PROPERTIES SKIP_RETURN_CODE 77
                       RESOURCE_LOCK xvfb)
endforeach()
