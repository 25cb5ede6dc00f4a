# What the two mingw-w64 cross builds share; the toolchain file of each sets VEK_MINGW_TARGET
# (the compilers' prefix), CMAKE_SYSTEM_PROCESSOR and, if not wine, VEK_WINE_EMULATOR, then
# includes this. The posix thread model gives the C++ thread library (GoogleTest needs it);
# it is linked statically like the rest of the runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VEK_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEK_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${VEK_MINGW_TARGET}-windres)
set(CMAKE_DLLTOOL ${VEK_MINGW_TARGET}-dlltool)
set(CMAKE_OBJCOPY ${VEK_MINGW_TARGET}-objcopy)
set(CMAKE_FIND_ROOT_PATH /usr/${VEK_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
if(NOT VEK_WINE_EMULATOR)
  set(VEK_WINE_EMULATOR wine)
endif()
# Each test program runs through a wrapper that shows what Wine printed when it fails.
get_filename_component(VEK_WINE_TEST_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/../tools/setup/wine-test.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VEK_WINE_TEST_WRAPPER} ${VEK_WINE_EMULATOR})
