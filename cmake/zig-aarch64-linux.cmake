# Cross build of the native tests for ARM64 Linux with Zig's clang and musl, linked
# statically, run under Debian's qemu-user: the portable code on an ARM64 processor.
set(VEK_ZIG_TARGET aarch64-linux-musl)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
find_program(VEK_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VEK_QEMU_AARCH64})
