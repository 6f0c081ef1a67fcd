# The dialog controls draw their texts with SDL_ttf.
target_link_libraries(${name} PUBLIC PkgConfig::SDL2_TTF)
