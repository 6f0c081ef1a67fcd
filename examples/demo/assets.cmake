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
