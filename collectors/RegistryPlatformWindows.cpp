#include "collectors/RegistryPlatform.h"
#include "support/SystemLibraryWindows.h"
#include "support/WindowsHeaders.h"

namespace vek::platform {

static_assert(KeyQueryValue == KEY_QUERY_VALUE && KeyWow64_64Key == KEY_WOW64_64KEY);
static_assert(RegistryValueFound == ERROR_SUCCESS && ErrorMoreData == ERROR_MORE_DATA);
static_assert(RegistryText == REG_SZ && RegistryQword == REG_QWORD);
static_assert(sizeof(RegistryKey) == sizeof(HKEY));

namespace {

// Bound on the first call that needs them, not when the library loads.
#define VEK_REGISTRY_FUNCTIONS(X) X(RegOpenKeyExA) X(RegQueryValueExA) X(RegCloseKey)
VEK_SYSTEM_LIBRARY(Registry, "advapi32.dll", VEK_REGISTRY_FUNCTIONS);

}  // namespace

RegistryKey OpenLocalMachineKey(const char* path, std::uint32_t access) {
    const auto* advapi32 = Registry.Bound();
    if (advapi32 == nullptr) return NoRegistryKey;
    HKEY key = nullptr;
    if (advapi32->RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, &key) != ERROR_SUCCESS) return NoRegistryKey;
    return reinterpret_cast<RegistryKey>(key);
}

long QueryRegistryValue(RegistryKey key, const char* valueName, std::uint32_t* type, std::uint8_t* data,
                        std::uint32_t* size) {
    const auto* advapi32 = Registry.Bound();
    if (advapi32 == nullptr) return ERROR_PROC_NOT_FOUND;
    DWORD t = 0;
    DWORD n = *size;
    const LONG result = advapi32->RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName, nullptr, &t, data, &n);
    if (type != nullptr) *type = t;
    *size = n;
    return result;
}

void CloseRegistryKey(RegistryKey key) {
    if (const auto* advapi32 = Registry.Bound()) advapi32->RegCloseKey(reinterpret_cast<HKEY>(key));
}

}  // namespace vek::platform
