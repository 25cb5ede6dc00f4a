#include "fakes/FakeInstallationPlatform.h"

#include <algorithm>
#include <cstring>

#include "fakes/FailurePoints.h"

namespace vek::fake {

namespace {
InstallationPlatform state;
}  // namespace

InstallationPlatform& Installation() { return state; }
void ResetInstallation() { state = InstallationPlatform(); }

}  // namespace vek::fake

namespace vek::platform {

using fake::Installation;

bool ReadUserName(char* buffer, std::uint32_t* count) {
    fake::FakeCall call;
    auto& s = Installation();
    s.userNameCountOffered = *count;
    if (call.Fails("GetUserNameA") || !s.userNameOk) return false;
    std::memcpy(buffer, s.userNameBytes.data(), std::min<std::size_t>(s.userNameBytes.size(), *count));
    *count = s.userNameCount;
    return true;
}

bool ReadComputerName(char* buffer, std::uint32_t* count) {
    fake::FakeCall call;
    auto& s = Installation();
    s.computerNameCountOffered = *count;
    if (call.Fails("GetComputerNameA") || !s.computerNameOk) return false;
    std::memcpy(buffer, s.computerNameBytes.data(), std::min<std::size_t>(s.computerNameBytes.size(), *count));
    *count = s.computerNameCount;
    return true;
}

OsVersion ReadOsVersion() {
    fake::FakeCall call;
    if (call.Fails("GetVersionExA")) return {};
    return Installation().version;
}

bool ReadDisplayDeviceId(std::uint32_t index, char (&deviceId)[DeviceIdSize]) {
    fake::FakeCall call;
    auto& s = Installation();
    s.displayIndexAsked = index;
    if (call.Fails("EnumDisplayDevicesA") || !s.displayOk) return false;
    std::memset(deviceId, 0, DeviceIdSize);
    std::memcpy(deviceId, s.displayDeviceId.data(), std::min<std::size_t>(s.displayDeviceId.size(), DeviceIdSize));
    return true;
}

}  // namespace vek::platform
