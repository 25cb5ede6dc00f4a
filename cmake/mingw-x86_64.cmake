# Cross build of the 64-bit Windows DLL and its test programs with Debian's mingw-w64.
set(VEK_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
