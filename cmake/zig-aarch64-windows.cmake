# Cross build of the ARM64 Windows DLL with Zig's clang, lld, mingw-w64 runtime and libc++.
# Nothing built here runs on this machine: there is no ARM64 Windows or Wine to run it.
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
