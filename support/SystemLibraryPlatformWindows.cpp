#include "support/SystemLibraryPlatform.h"
#include "support/WindowsHeaders.h"

namespace vek::platform {

static_assert(LoadSearchSystem32 == LOAD_LIBRARY_SEARCH_SYSTEM32);
static_assert(LoadWithAlteredSearchPath == LOAD_WITH_ALTERED_SEARCH_PATH);
static_assert(ErrorInvalidParameter == ERROR_INVALID_PARAMETER);
static_assert(LongestPath == MAX_PATH);

LibraryModule LoadSystemLibrary(const char* fileName, std::uint32_t flags, std::uint32_t* error) {
    const HMODULE module = LoadLibraryExA(fileName, nullptr, flags);
    if (module == nullptr) *error = GetLastError();
    return reinterpret_cast<LibraryModule>(module);
}

std::uint32_t ReadSystemDirectory(char* buffer, std::uint32_t size) { return GetSystemDirectoryA(buffer, size); }

SystemFunction FindSystemFunction(LibraryModule module, const char* name) {
    return reinterpret_cast<SystemFunction>(
        reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name)));
}

}  // namespace vek::platform
