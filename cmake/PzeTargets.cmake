# Helpers shared by the engine, tools, tests, benchmarks and fuzzers.

# Settings every engine translation unit shares: includes from the repository
# root ("data/CDataBin.h") and the platform layers' own headers (<windows.h>,
# <d3d8.h>, ...), which stand in for the Windows SDK.
add_library(pze_common INTERFACE)
target_include_directories(pze_common INTERFACE ${PROJECT_SOURCE_DIR})
foreach(layer win32 d3d8 fmod jpeg steam)
  target_include_directories(pze_common INTERFACE ${PROJECT_SOURCE_DIR}/platform/${layer}/include)
endforeach()
target_compile_options(pze_common INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>)
target_compile_definitions(pze_common INTERFACE
  PZE_DEFAULT_ARCHIVE_PASSWORD="${PZE_ARCHIVE_PASSWORD}")
target_link_libraries(pze_common INTERFACE duktape PkgConfig::SDL2 Threads::Threads ${CMAKE_DL_LIBS})

set(PZE_ENGINE_LIBS "" CACHE INTERNAL "")

# pze_add_engine_library(<folder>): the folder's *.cpp become the static
# library named after the folder (platform/win32 -> platform_win32). A folder
# without sources yet contributes nothing.
function(pze_add_engine_library dir)
  string(REPLACE "/" "_" name ${dir})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_link_libraries(${name} PUBLIC pze_common)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/deps.cmake)
    # A folder names its outside libraries in deps.cmake (target_link_libraries on ${name}).
    include(${PROJECT_SOURCE_DIR}/${dir}/deps.cmake)
  endif()
  set(PZE_ENGINE_LIBS ${PZE_ENGINE_LIBS} ${name} CACHE INTERNAL "")
endfunction()

# pze_link_engine(<target>): links every engine library as one group, so the
# folders may call each other in any direction (the engine's facade pattern).
function(pze_link_engine target)
  if(PZE_ENGINE_LIBS)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${PZE_ENGINE_LIBS}>")
  endif()
  target_link_libraries(${target} PRIVATE pze_common)
endfunction()
