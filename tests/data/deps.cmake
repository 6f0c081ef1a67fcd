# zlib is the reference the inflater and the archive tests compare against.
target_link_libraries(${name}_tests PRIVATE ZLIB::ZLIB)
