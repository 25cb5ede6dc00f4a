# Cross build of the 64-bit Windows DLL and its test programs with Debian's mingw-w64.
set(VEK_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
# Wine's 64-bit loader (Debian keeps it out of PATH) runs the 64-bit programs itself; the
# wine command hands them over through a 32-bit helper program, which cannot start when a
# test keeps user32 from loading.
find_program(VEK_WINE64 wine64 PATHS /usr/lib/wine)
if(VEK_WINE64)
  set(VEK_WINE_EMULATOR ${VEK_WINE64})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
