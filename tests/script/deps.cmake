# The Steam tests load the fake Steamworks libraries by path.
add_dependencies(${name}_tests fake_steam_api fake_steam_api_incomplete)
target_compile_definitions(${name}_tests PRIVATE
  PZE_FAKE_STEAM_LIBRARY="$<TARGET_FILE:fake_steam_api>"
  PZE_FAKE_STEAM_INCOMPLETE_LIBRARY="$<TARGET_FILE:fake_steam_api_incomplete>")
