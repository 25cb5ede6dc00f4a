#include "collectors/Arm64ProcessorSignature.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "collectors/ProcessorPlatform.h"
#include "support/ByteOrder.h"
#include "support/ScopedHandle.h"

namespace vek {
namespace {

using ScopedProcessorKey = ScopedHandle<platform::ProcessorKeyTraits>;

constexpr std::uint32_t MainIdSize = 8;
// Room for every name seen on such processors; a longer one is read again at its size.
constexpr std::uint32_t NameReserve = 128;

std::optional<std::uint64_t> ReadMainId(platform::ProcessorKey key) {
    std::uint8_t data[MainIdSize] = {};
    std::uint32_t type = 0;
    std::uint32_t size = MainIdSize;
    if (platform::QueryProcessorValue(key, "CP 4000", &type, data, &size) != platform::ProcessorValueFound) {
        return std::nullopt;
    }
    if (type != platform::RegistryQword || size != MainIdSize) return std::nullopt;
    return little_endian::Read64(data, 0);
}

std::string ReadName(platform::ProcessorKey key) {
    AttributeBytes data(NameReserve, 0);
    std::uint32_t type = 0;
    std::uint32_t size = NameReserve;
    long result = platform::QueryProcessorValue(key, "ProcessorNameString", &type, data.data(), &size);
    if (result == platform::ProcessorValueMoreData) {
        if (size == UINT32_MAX) throw std::bad_alloc();
        data.assign(size, 0);
        result = platform::QueryProcessorValue(key, "ProcessorNameString", &type, data.data(), &size);
    }
    if (result != platform::ProcessorValueFound || type != platform::RegistryText) return {};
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
    const ScopedProcessorKey key(platform::OpenProcessorKey(Arm64ProcessorKeyPath, platform::ProcessorKeyAccess));
    if (!key) return {};
    Arm64ProcessorValues values;
    values.MainId = ReadMainId(key.get());
    values.Name = ReadName(key.get());
    return values;
}

AttributeBytes CollectArm64ProcessorSignature() { return FormatArm64ProcessorSignature(ReadArm64ProcessorValues()); }

}  // namespace vek
