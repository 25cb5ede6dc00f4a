#include "collectors/InstallationPlatform.h"
#include "support/OsVersionWindows.h"
#include "support/SystemLibraryWindows.h"
#include "support/WindowsHeaders.h"

#include <cstring>

namespace vek::platform {

static_assert(sizeof(DISPLAY_DEVICEA) == 424);
static_assert(sizeof(DISPLAY_DEVICEA::DeviceID) == DeviceIdSize);

namespace {

// Bound on the first call that needs them, not when the library loads.
#define VEK_ADVAPI32_FUNCTIONS(X) X(GetUserNameA)
VEK_SYSTEM_LIBRARY(Advapi32, "advapi32.dll", VEK_ADVAPI32_FUNCTIONS);
#define VEK_USER32_FUNCTIONS(X) X(EnumDisplayDevicesA)
VEK_SYSTEM_LIBRARY(User32, "user32.dll", VEK_USER32_FUNCTIONS);

}  // namespace

bool ReadUserName(char* buffer, std::uint32_t* count) {
    const auto* advapi32 = Advapi32.Bound();
    if (advapi32 == nullptr) return false;
    DWORD n = *count;
    const BOOL ok = advapi32->GetUserNameA(buffer, &n);
    *count = n;
    return ok != FALSE;
}

bool ReadComputerName(char* buffer, std::uint32_t* count) {
    DWORD n = *count;
    const BOOL ok = GetComputerNameA(buffer, &n);
    *count = n;
    return ok != FALSE;
}

OsVersion ReadOsVersion() {
    const OSVERSIONINFOA info = QueryOsVersionInfo();
    return {info.dwMajorVersion, info.dwMinorVersion, info.dwPlatformId};
}

bool ReadDisplayDeviceId(std::uint32_t index, char (&deviceId)[DeviceIdSize]) {
    const auto* user32 = User32.Bound();
    if (user32 == nullptr) return false;
    DISPLAY_DEVICEA device = {};
    device.cb = sizeof(device);
    if (!user32->EnumDisplayDevicesA(nullptr, index, &device, 0)) return false;
    std::memcpy(deviceId, device.DeviceID, DeviceIdSize);
    return true;
}

}  // namespace vek::platform
