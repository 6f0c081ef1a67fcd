# The demo's views, fonts and pictures, made by pzpack from the sources in
# assets/ into ${DEMO_DATA} (included by CMakeLists.txt, which builds the
# `demo` target from demo_outputs).
set(DEMO_ASSETS ${CMAKE_CURRENT_SOURCE_DIR}/assets)
set(DEMO_FONT_TTF /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

# The backdrop: a pillar in priority band 8 that hides what stands behind it,
# standing on the grass on a foot (picture y 186-199); walkable grass all
# round, behind the pillar and in front of its foot, but not on the foot
# (y 180-199, x 210-269); and two hotspots (1 the pillar, 2 the sun). The
# masks are text grids of 10 x 10 pixel cells.
add_custom_command(
  OUTPUT ${DEMO_DATA}/backdrop.PZP
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DATA}
  COMMAND pzpack picture
          --walk ${DEMO_ASSETS}/backdrop.walk
          --depth ${DEMO_ASSETS}/backdrop.depth
          --hotspots ${DEMO_ASSETS}/backdrop.hotspots
          --name 1=pillar --name 2=sun
          ${DEMO_DATA}/backdrop.PZP ${DEMO_ASSETS}/backdrop.png
  DEPENDS pzpack ${DEMO_ASSETS}/backdrop.png ${DEMO_ASSETS}/backdrop.walk
          ${DEMO_ASSETS}/backdrop.depth ${DEMO_ASSETS}/backdrop.hotspots
  VERBATIM)

# A walker of four frames (loop 0, facing right) and its mirror (loop 1),
# anchored at the bottom centre of its feet.
add_custom_command(
  OUTPUT ${DEMO_DATA}/walker.PZV
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DATA}
  COMMAND pzpack view ${DEMO_DATA}/walker.PZV --loop ${DEMO_ASSETS}/walker.png:4 --mirror 0
  DEPENDS pzpack ${DEMO_ASSETS}/walker.png
  VERBATIM)

# The default font of settings.xml ("0").
add_custom_command(
  OUTPUT ${DEMO_DATA}/0.PZF
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DATA}
  COMMAND pzpack font --size 11 ${DEMO_DATA}/0.PZF ${DEMO_FONT_TTF}
  DEPENDS pzpack ${DEMO_FONT_TTF}
  VERBATIM)

# The player's picture itself: the script cuts its View out of it at run time.
add_custom_command(
  OUTPUT ${DEMO_DATA}/walker.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DATA}
  COMMAND ${CMAKE_COMMAND} -E copy ${DEMO_ASSETS}/walker.png ${DEMO_DATA}/walker.png
  DEPENDS ${DEMO_ASSETS}/walker.png
  VERBATIM)

# The hedge: a view of three bushes of 16 x 16 and a tile map of one layer,
# "hedge", a row of them drawn in priority band 14 (nearer than the pillar
# and than the player), repeating across.
add_custom_command(
  OUTPUT ${DEMO_DATA}/hedge.PZV
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DATA}
  COMMAND pzpack view ${DEMO_DATA}/hedge.PZV --loop ${DEMO_ASSETS}/hedge.png:3
  DEPENDS pzpack ${DEMO_ASSETS}/hedge.png
  VERBATIM)
add_custom_command(
  OUTPUT ${DEMO_DATA}/meadow.PZT
  COMMAND pzpack tiles --view hedge --check ${DEMO_DATA}/hedge.PZV ${DEMO_DATA}/meadow.PZT
          --layer ${DEMO_ASSETS}/hedge.tiles --name hedge --priority 14 --mode repeat,fixed
  DEPENDS pzpack ${DEMO_DATA}/hedge.PZV ${DEMO_ASSETS}/hedge.tiles
  VERBATIM)

list(APPEND demo_outputs ${DEMO_DATA}/backdrop.PZP ${DEMO_DATA}/walker.PZV ${DEMO_DATA}/0.PZF
     ${DEMO_DATA}/walker.png ${DEMO_DATA}/hedge.PZV ${DEMO_DATA}/meadow.PZT)

# The demo packed into a game archive: ${CMAKE_BINARY_DIR}/demo-packed holds
# only GAME.DAT ("TXMB" local headers, Deflate), made by pzpack from the
# demo's DATA folder; run the demo from it with
#   cd build/demo-packed && ../pze
# A build for a game with an archive password (the CMake cache value
# PZE_ARCHIVE_PASSWORD) encrypts the members under it. Assets made into DATA
# must be listed in demo_outputs before this step.
if(TARGET pzpack)
  set(DEMO_PACKED ${CMAKE_BINARY_DIR}/demo-packed)
  if(PZE_ARCHIVE_PASSWORD STREQUAL "")
    set(demo_pack_command $<TARGET_FILE:pzpack> archive ${DEMO_PACKED}/GAME.DAT ${DEMO_DATA})
  else()
    set(demo_pack_command ${CMAKE_COMMAND} -E env "PZE_ARCHIVE_PASSWORD=${PZE_ARCHIVE_PASSWORD}"
        $<TARGET_FILE:pzpack> archive --encrypt ${DEMO_PACKED}/GAME.DAT ${DEMO_DATA})
  endif()
  add_custom_command(OUTPUT ${DEMO_PACKED}/GAME.DAT
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_PACKED}
                     COMMAND ${demo_pack_command}
                     DEPENDS pzpack ${demo_outputs}
                     COMMENT "Packing the demo into demo-packed/GAME.DAT"
                     VERBATIM)
  list(APPEND demo_outputs ${DEMO_PACKED}/GAME.DAT)
endif()
