target_link_libraries(${name} PUBLIC PkgConfig::SDL2_MIXER PkgConfig::FLUIDSYNTH)
