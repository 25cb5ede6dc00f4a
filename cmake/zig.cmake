# What the two Zig cross builds share; the toolchain file of each sets VEK_ZIG_TARGET (the
# wrappers' prefix), CMAKE_SYSTEM_NAME and CMAKE_SYSTEM_PROCESSOR, then includes this.
# tools/setup/install-dependencies.sh puts the pinned Zig and one wrapper per target into
# VEK_ZIG_ENV (from the environment, as the Makefile exports it, or by default the build
# folder's zig/).
if(DEFINED ENV{VEK_ZIG_ENV})
  set(VEK_ZIG_ENV "$ENV{VEK_ZIG_ENV}" CACHE PATH "Zig's virtual environment")
else()
  set(VEK_ZIG_ENV "${CMAKE_CURRENT_LIST_DIR}/../build/zig" CACHE PATH "Zig's virtual environment")
endif()
cmake_path(ABSOLUTE_PATH VEK_ZIG_ENV NORMALIZE)
# Test projects of the compiler checks read the toolchain file again and need the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEK_ZIG_ENV)
set(CMAKE_C_COMPILER ${VEK_ZIG_ENV}/bin/${VEK_ZIG_TARGET}-cc)
set(CMAKE_CXX_COMPILER ${VEK_ZIG_ENV}/bin/${VEK_ZIG_TARGET}-c++)
set(CMAKE_AR ${VEK_ZIG_ENV}/bin/zig-ar CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB ${VEK_ZIG_ENV}/bin/zig-ranlib CACHE FILEPATH "" FORCE)
if(NOT EXISTS ${CMAKE_CXX_COMPILER})
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} is missing: run tools/setup/install-dependencies.sh "
                      "with VEK_ZIG_ENV=${VEK_ZIG_ENV}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
