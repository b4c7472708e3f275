# Cross-building for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread and std::mutex need):
#   cmake -S . -B build/win64 --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(XERV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${XERV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XERV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${XERV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${XERV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine on this machine (the tests and the figures).
find_program(XERV_WINE wine)
if(XERV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${XERV_WINE})
endif()
