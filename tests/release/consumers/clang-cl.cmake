# An MSVC-style toolchain for the consumer checks: clang-cl and lld-link for
# VEK_CONSUMER_ARCHITECTURE (x86, x64 or arm64). There is no Windows SDK here, so
# VEK_SYSTEM_LIBRARIES names a folder of import libraries for kernel32 and ole32 made from
# definitions, sdk/ holds the one C header the host's sources include, and programs link no
# C runtime.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEK_CONSUMER_ARCHITECTURE VEK_SYSTEM_LIBRARIES VEK_CLANG_CL)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10.0)
if(VEK_CONSUMER_ARCHITECTURE STREQUAL "arm64")
  set(CMAKE_SYSTEM_PROCESSOR ARM64)
  set(triple aarch64-pc-windows-msvc)
elseif(VEK_CONSUMER_ARCHITECTURE STREQUAL "x64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
  set(triple x86_64-pc-windows-msvc)
else()
  set(CMAKE_SYSTEM_PROCESSOR X86)
  set(triple i686-pc-windows-msvc)
  # As Visual Studio's 32-bit projects link: only import libraries that allow it (the .lib,
  # not mingw's .dll.a) link under it.
  set(safeseh /safeseh)
endif()
set(CMAKE_C_COMPILER ${VEK_CLANG_CL})
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_LINKER lld-link)
set(CMAKE_RC_COMPILER llvm-rc)
set(CMAKE_MT llvm-mt)
# No runtime library to link the compiler's checks against.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_FLAGS_INIT "/GS- /Zl /imsvc ${CMAKE_CURRENT_LIST_DIR}/sdk")
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "The SDK libraries every program links: none here")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/libpath:${VEK_SYSTEM_LIBRARIES} ${safeseh}")
