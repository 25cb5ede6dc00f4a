#include "collectors/ProcessorPlatform.h"
#include "support/SystemLibraryWindows.h"
#include "support/WindowsHeaders.h"

namespace vek::platform {

static_assert(ProcessorKeyAccess == KEY_QUERY_VALUE);
static_assert(ProcessorValueFound == ERROR_SUCCESS && ProcessorValueMoreData == ERROR_MORE_DATA);
static_assert(RegistryText == REG_SZ && RegistryQword == REG_QWORD);
static_assert(sizeof(ProcessorKey) == sizeof(HKEY));

namespace {

// Bound on the first call that needs them, not when the library loads.
#define VEK_PROCESSOR_ADVAPI32_FUNCTIONS(X) X(RegOpenKeyExA) X(RegQueryValueExA) X(RegCloseKey)
VEK_SYSTEM_LIBRARY(ProcessorAdvapi32, "advapi32.dll", VEK_PROCESSOR_ADVAPI32_FUNCTIONS);

}  // namespace

ProcessorKey OpenProcessorKey(const char* path, std::uint32_t access) {
    const auto* advapi32 = ProcessorAdvapi32.Bound();
    if (advapi32 == nullptr) return NoProcessorKey;
    HKEY key = nullptr;
    if (advapi32->RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, &key) != ERROR_SUCCESS) return NoProcessorKey;
    return reinterpret_cast<ProcessorKey>(key);
}

long QueryProcessorValue(ProcessorKey key, const char* valueName, std::uint32_t* type, std::uint8_t* data,
                         std::uint32_t* size) {
    const auto* advapi32 = ProcessorAdvapi32.Bound();
    if (advapi32 == nullptr) return ERROR_PROC_NOT_FOUND;
    DWORD t = 0;
    DWORD n = *size;
    const LONG result = advapi32->RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName, nullptr, &t, data, &n);
    *type = t;
    *size = n;
    return result;
}

void CloseProcessorKey(ProcessorKey key) {
    if (const auto* advapi32 = ProcessorAdvapi32.Bound()) advapi32->RegCloseKey(reinterpret_cast<HKEY>(key));
}

}  // namespace vek::platform
