# The demo's sounds, made by pzpack into ${DEMO_DATA} (included by
# CMakeLists.txt before the assets, whose packing step takes every file of
# demo_outputs): a short click when the hotspot under the pointer changes and a
# tune at start.
add_custom_command(
  OUTPUT ${DEMO_DATA}/click.WAV
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DATA}
  COMMAND pzpack wave --volume 40 ${DEMO_DATA}/click.WAV 1760:12 880:18
  DEPENDS pzpack
  VERBATIM)

# C, E, G, a rest and a long high C on a vibraphone (General MIDI 11).
add_custom_command(
  OUTPUT ${DEMO_DATA}/tune.PZA
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DATA}
  COMMAND pzpack midi --tempo 160 --program 11 ${DEMO_DATA}/tune.PZA 60:2 64:2 67:2 r:2 72:8
  DEPENDS pzpack
  VERBATIM)

list(APPEND demo_outputs ${DEMO_DATA}/click.WAV ${DEMO_DATA}/tune.PZA)
