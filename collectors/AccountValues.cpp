#include "collectors/AccountValues.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "collectors/AccountPlatform.h"

namespace vek {
namespace {

constexpr std::uint32_t NameBufferSize = 256;
constexpr std::uint32_t KeyWow64_64Key = 0x0100;
constexpr std::uint32_t KeyQueryValue = 0x0001;
constexpr long ErrorMoreData = 234;

// Closes the registry key on every path.
class ScopedRegistryKey {
public:
    explicit ScopedRegistryKey(platform::RegistryKey key) : key_(key) {}
    ~ScopedRegistryKey() {
        if (key_ != platform::NoRegistryKey) platform::CloseRegistryKey(key_);
    }
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;
    platform::RegistryKey get() const { return key_; }

private:
    platform::RegistryKey key_;
};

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
    const ScopedRegistryKey key(platform::OpenLocalMachineKey(
        ProductIdKeyPath(version.MajorVersion, version.MinorVersion), KeyWow64_64Key | KeyQueryValue));

    AttributeBytes bytes(1, 0);
    if (key.get() == platform::NoRegistryKey) return bytes;  // every query would fail

    std::uint32_t size = 1;
    if (platform::QueryRegistryValue(key.get(), "ProductId", bytes.data(), &size) == ErrorMoreData) {
        // One byte more than the value needs, never offered to the registry: the value
        // enters the identifier followed by a zero byte whatever its own ending.
        if (size == UINT32_MAX) throw std::bad_alloc();
        bytes.assign(std::size_t{size} + 1, 0);
        platform::QueryRegistryValue(key.get(), "ProductId", bytes.data(), &size);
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
