#include "fakes/FakeInstallationPlatform.h"

#include <algorithm>
#include <cstring>

#include "fakes/FailurePoints.h"

namespace vek::fake {

namespace {
InstallationPlatform state;
constexpr std::uintptr_t FakeKey = 0x4B45;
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

RegistryKey OpenLocalMachineKey(const char* path, std::uint32_t access) {
    fake::FakeCall call;
    auto& s = Installation();
    s.openedPath = path;
    s.openedAccess = access;
    if (call.Fails("RegOpenKeyExA", path) || !s.keyOpens) return NoRegistryKey;
    ++s.keysOpen;
    return fake::FakeKey;
}

long QueryRegistryValue(RegistryKey key, const char* valueName, std::uint8_t* data, std::uint32_t* size) {
    fake::FakeCall call;
    auto& s = Installation();
    s.queries.push_back({key, valueName, *size});
    if (call.Fails("RegQueryValueExA", valueName)) return 5;  // ERROR_ACCESS_DENIED, nothing written
    const bool elsewhere = !s.valuesPath.empty() && s.openedPath != s.valuesPath;
    if (s.answers.empty() || elsewhere) return 2;  // ERROR_FILE_NOT_FOUND
    const fake::RegistryAnswer answer = s.answers.front();
    s.answers.erase(s.answers.begin());
    std::copy_n(answer.written.begin(), std::min<std::size_t>(answer.written.size(), *size), data);
    *size = answer.reportedSize;
    return answer.result;
}

void CloseRegistryKey(RegistryKey key) {
    const fake::FakeCall call;
    if (key == fake::FakeKey) --Installation().keysOpen;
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
