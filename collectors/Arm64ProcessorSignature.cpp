#include "collectors/Arm64ProcessorSignature.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "collectors/RegistryPlatform.h"
#include "support/ByteOrder.h"
#include "support/ScopedHandle.h"

namespace vek {
namespace {

using ScopedRegistryKey = ScopedHandle<platform::RegistryKeyTraits>;

constexpr std::uint32_t MainIdSize = 8;
// Room for every name seen on such processors; a longer one is read again at its size.
constexpr std::uint32_t NameReserve = 128;

std::optional<std::uint64_t> ReadMainId(platform::RegistryKey key) {
    std::uint8_t data[MainIdSize] = {};
    std::uint32_t type = 0;
    std::uint32_t size = MainIdSize;
    if (platform::QueryRegistryValue(key, "CP 4000", &type, data, &size) != platform::RegistryValueFound) {
        return std::nullopt;
    }
    if (type != platform::RegistryQword || size != MainIdSize) return std::nullopt;
    return little_endian::Read64(data, 0);
}

std::string ReadName(platform::RegistryKey key) {
    AttributeBytes data(NameReserve, 0);
    std::uint32_t type = 0;
    std::uint32_t size = NameReserve;
    long result = platform::QueryRegistryValue(key, "ProcessorNameString", &type, data.data(), &size);
    if (result == platform::ErrorMoreData) {
        if (size == UINT32_MAX) throw std::bad_alloc();
        data.assign(size, 0);
        result = platform::QueryRegistryValue(key, "ProcessorNameString", &type, data.data(), &size);
    }
    if (result != platform::RegistryValueFound || type != platform::RegistryText) return {};
    // The value may or may not carry its terminator; a size beyond the buffer is not believed.
    const auto* chars = reinterpret_cast<const char*>(data.data());
    const std::size_t length = strnlen(chars, std::min<std::size_t>(size, data.size()));
    return std::string(chars, length);
}

}  // namespace

AttributeBytes FormatArm64ProcessorSignature(const Arm64ProcessorValues& values) {
    if (!values.MainId) return {};
    AttributeBytes bytes(MainIdSize, 0);
    little_endian::Put32(bytes, 0, static_cast<std::uint32_t>(*values.MainId));
    little_endian::Put32(bytes, 4, static_cast<std::uint32_t>(*values.MainId >> 32));
    bytes.insert(bytes.end(), values.Name.begin(), values.Name.end());
    return bytes;
}

Arm64ProcessorValues ReadArm64ProcessorValues() {
    const ScopedRegistryKey key(platform::OpenLocalMachineKey(Arm64ProcessorKeyPath, platform::KeyQueryValue));
    if (!key) return {};
    Arm64ProcessorValues values;
    values.MainId = ReadMainId(key.get());
    values.Name = ReadName(key.get());
    return values;
}

AttributeBytes CollectArm64ProcessorSignature() { return FormatArm64ProcessorSignature(ReadArm64ProcessorValues()); }

}  // namespace vek
