# Cross build of the ARM64 Windows DLL with Zig's clang, lld, mingw-w64 runtime and libc++.
# Its test programs run under the arm64 Wine of a Debian root, through qemu-user: the builds'
# emulator runs them there when tools/setup/with-debian-wine.sh has prepared the root.
set(VEK_ZIG_TARGET aarch64-windows-gnu)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
# Zig brings no resource compiler of windres's command line; LLVM's, from Debian, writes the
# ARM64 object (it preprocesses with clang).
find_program(VEK_LLVM_WINDRES NAMES llvm-windres llvm-windres-14 PATHS /usr/lib/llvm-14/bin REQUIRED)
set(CMAKE_RC_COMPILER ${VEK_LLVM_WINDRES})
set(CMAKE_RC_FLAGS_INIT --target=aarch64-w64-mingw32)
find_program(VEK_LLVM_DLLTOOL_FOR_GNU llvm-dlltool REQUIRED)
set(CMAKE_DLLTOOL ${VEK_LLVM_DLLTOOL_FOR_GNU})
get_filename_component(VEK_WINE_TEST_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/../tools/setup/wine-test.sh ABSOLUTE)
# Wine's 64-bit loader itself: the wine command of the root asks for a 32-bit part it has not.
set(CMAKE_CROSSCOMPILING_EMULATOR ${VEK_WINE_TEST_WRAPPER} /usr/lib/wine/wine64)
