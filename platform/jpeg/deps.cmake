target_link_libraries(${name} PRIVATE JPEG::JPEG)
