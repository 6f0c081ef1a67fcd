# libpng and qoi.h are oracles of the codec tests; libjpeg writes their JPEG fixtures.
target_link_libraries(${name}_tests PRIVATE PNG::PNG JPEG::JPEG)
