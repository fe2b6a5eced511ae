# The plug-in: one set of objects built twice over, as the loadable module
# kova.p (which exports _mod_descrip and nothing else) and as a static library
# that unit tests link directly.
set(KOVA_PLUGIN_DIRS host model handler deform persist panel mixer_ui)
set(KOVA_PLUGIN_SOURCES)
foreach(dir ${KOVA_PLUGIN_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND KOVA_PLUGIN_SOURCES ${dir_sources})
endforeach()

add_library(kova_objects OBJECT ${KOVA_PLUGIN_SOURCES})
target_include_directories(kova_objects PUBLIC ${PROJECT_SOURCE_DIR})
# No contraction of a multiply and an add into one rounding: a point worked
# out alone and a block of points worked out together must give the same bits
# whatever instructions the compiler picks for each.
target_compile_options(kova_objects PRIVATE ${KOVA_WARNINGS} -fno-exceptions -fno-rtti
  -fvisibility=hidden -fvisibility-inlines-hidden -ffp-contract=off)
set_target_properties(kova_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The block loops are written for the compiler to vectorize, which GCC does
# from -O3 on: built so in every configuration, the tests compare the vector
# instructions a Release build runs with the walk.
set_source_files_properties(${PROJECT_SOURCE_DIR}/deform/block_sums.cpp PROPERTIES
  COMPILE_OPTIONS -O3)

add_library(kova_core STATIC $<TARGET_OBJECTS:kova_objects>)
target_include_directories(kova_core PUBLIC ${PROJECT_SOURCE_DIR})

add_library(kova MODULE $<TARGET_OBJECTS:kova_objects>)
set_target_properties(kova PROPERTIES PREFIX "" SUFFIX ".p" OUTPUT_NAME kova
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
if(WIN32)
  # Windows x64 (mingw-w64): a DLL whose one export is _mod_descrip (the one
  # dllexport), with the C and C++ runtimes linked in, so that it needs no
  # MinGW DLL beside it.
  target_link_options(kova PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--no-undefined)
else()
  target_link_options(kova PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/kova.map)
  # clang leaves the sanitizer runtime to the executable that loads the
  # module, so a sanitized module has undefined symbols by design.
  if(NOT KOVA_SANITIZE AND NOT KOVA_FUZZ)
    target_link_options(kova PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(kova PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/kova.map)
endif()
