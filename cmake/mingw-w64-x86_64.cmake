# Cross-compiling for Windows x64 with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64). The win32-thread variant of the compilers needs no
# winpthread DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

foreach(suffix -win32 "")
  find_program(KOVA_MINGW_CC x86_64-w64-mingw32-gcc${suffix})
  find_program(KOVA_MINGW_CXX x86_64-w64-mingw32-g++${suffix})
endforeach()
set(CMAKE_C_COMPILER ${KOVA_MINGW_CC})
set(CMAKE_CXX_COMPILER ${KOVA_MINGW_CXX})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
