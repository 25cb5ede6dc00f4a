#pragma once

// The loader calls behind the binding of system DLLs at run time. The Windows side passes
// each straight through to the Windows function named beside it and decides nothing;
// native tests link a scripted fake instead.

#include <cstdint>

namespace vek::platform {

using LibraryModule = std::uintptr_t;  // an HMODULE; 0: none
inline constexpr LibraryModule NoLibraryModule = 0;

// A function's address as GetProcAddress gives it, before it is cast to its declared type.
using SystemFunction = void (*)();

// The Windows values the binder passes and reads; the Windows side checks them against the SDK.
inline constexpr std::uint32_t LoadSearchSystem32 = 0x00000800;         // LOAD_LIBRARY_SEARCH_SYSTEM32
inline constexpr std::uint32_t LoadWithAlteredSearchPath = 0x00000008;  // LOAD_WITH_ALTERED_SEARCH_PATH
inline constexpr std::uint32_t ErrorInvalidParameter = 87;              // ERROR_INVALID_PARAMETER
inline constexpr std::uint32_t LongestPath = 260;                       // MAX_PATH, terminator included

// LoadLibraryExA with no file handle. On failure (NoLibraryModule) error holds GetLastError().
LibraryModule LoadSystemLibrary(const char* fileName, std::uint32_t flags, std::uint32_t* error);

// GetSystemDirectoryA: the length copied without the terminator, the size needed with the
// terminator when the buffer is too small, 0 on failure.
std::uint32_t ReadSystemDirectory(char* buffer, std::uint32_t size);

// GetProcAddress by name; null when the module has no such function.
SystemFunction FindSystemFunction(LibraryModule module, const char* name);

}  // namespace vek::platform
