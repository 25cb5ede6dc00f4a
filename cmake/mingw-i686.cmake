# Cross build of the 32-bit Windows DLL and its test programs with Debian's mingw-w64.
set(VEK_MINGW_TARGET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
