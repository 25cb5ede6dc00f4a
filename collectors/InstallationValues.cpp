#include "collectors/InstallationValues.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "collectors/InstallationPlatform.h"
#include "collectors/RegistryPlatform.h"
#include "support/ScopedHandle.h"

namespace vek {
namespace {

constexpr std::uint32_t NameBufferSize = 256;

// Closes the registry key on every path.
using ScopedRegistryKey = ScopedHandle<platform::RegistryKeyTraits>;

AttributeBytes FirstBytes(const char* buffer, std::uint32_t count) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
    return AttributeBytes(bytes, bytes + std::min(count, NameBufferSize));
}

}  // namespace

const char* ProductIdKeyPath(std::uint32_t major, std::uint32_t minor) {
    if (major > 5 || (major == 5 && minor >= 1)) return "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
}

AttributeBytes CollectUserName() {
    char buffer[NameBufferSize] = {};
    std::uint32_t count = NameBufferSize;
    if (!platform::ReadUserName(buffer, &count)) return {};
    return FirstBytes(buffer, count);
}

AttributeBytes CollectComputerName() {
    char buffer[NameBufferSize] = {};
    std::uint32_t count = NameBufferSize;
    if (!platform::ReadComputerName(buffer, &count)) return {};
    return FirstBytes(buffer, count);
}

AttributeBytes CollectProductId() {
    const platform::OsVersion version = platform::ReadOsVersion();
    const ScopedRegistryKey key(
        platform::OpenLocalMachineKey(ProductIdKeyPath(version.MajorVersion, version.MinorVersion),
                                      platform::KeyWow64_64Key | platform::KeyQueryValue));

    AttributeBytes bytes(1, 0);
    if (!key) return bytes;  // every query would fail

    std::uint32_t size = 1;
    if (platform::QueryRegistryValue(key.get(), "ProductId", nullptr, bytes.data(), &size) == platform::ErrorMoreData) {
        // One byte more than the value needs, never offered to the registry: the value
        // enters the identifier followed by a zero byte whatever its own ending.
        if (size == UINT32_MAX) throw std::bad_alloc();
        bytes.assign(std::size_t{size} + 1, 0);
        platform::QueryRegistryValue(key.get(), "ProductId", nullptr, bytes.data(), &size);
    }
    return bytes;
}

AttributeBytes CollectDisplayAdapterId() {
    char deviceId[platform::DeviceIdSize] = {};
    if (!platform::ReadDisplayDeviceId(0, deviceId)) return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(deviceId);
    // The field is meant to end with a zero byte; a full one is cut at its size.
    return AttributeBytes(bytes, bytes + strnlen(deviceId, platform::DeviceIdSize));
}

}  // namespace vek
