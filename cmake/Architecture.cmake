# The one place a build decides which architecture it builds for, from the toolchain's processor
# and pointer size (so after project() has enabled a language). Every CMake file that needs to
# know reads what this sets, and asks nothing of the toolchain itself:
#
#   VEK_ARCHITECTURE    x86, x64 or arm64: the release package's folder, the file check's name
#   VEK_ARM64           ON on ARM64, Windows and Linux alike
#   VEK_LIBRARY         the DLL's name without .dll, which carries the architecture's tag, so
#                       that the builds of the same sources can stand side by side
#   VEK_COFF_MACHINE    the machine as llvm-dlltool names it (-m)
#   VEK_MSVC_TARGET     clang's target of the MSVC ABI, for the host that Visual Studio would build
#
# A new architecture is a branch here; the places that differ by architecture then say which
# of these they read.
include_guard(GLOBAL)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(ARM64|aarch64)$")
  set(VEK_ARCHITECTURE arm64)
  set(VEK_ARM64 ON)
  set(VEK_LIBRARY VekNativeSupportA64)
  set(VEK_COFF_MACHINE arm64)
  set(VEK_MSVC_TARGET aarch64-pc-windows-msvc)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VEK_ARCHITECTURE x64)
  set(VEK_ARM64 OFF)
  set(VEK_LIBRARY VekNativeSupportX64)
  set(VEK_COFF_MACHINE i386:x86-64)
  set(VEK_MSVC_TARGET x86_64-pc-windows-msvc)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(VEK_ARCHITECTURE x86)
  set(VEK_ARM64 OFF)
  set(VEK_LIBRARY VekNativeSupportX32)
  set(VEK_COFF_MACHINE i386)
  set(VEK_MSVC_TARGET i686-pc-windows-msvc)
else()
  message(FATAL_ERROR "cmake/Architecture.cmake: no architecture for the processor "
                      "'${CMAKE_SYSTEM_PROCESSOR}' with ${CMAKE_SIZEOF_VOID_P}-byte pointers")
endif()
