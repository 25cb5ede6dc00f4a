#include "boundary/Framing.h"

#include <algorithm>

#include "boundary/Sha256.h"

namespace vek {

void WriteBindingDigest(const AttributeBytes& bytes, CallerBuffer buffer) {
    if (bytes.empty()) return;
    Sha256Digest(bytes.data(), bytes.size(), buffer.data());
}

void WriteDisplayBytes(const AttributeBytes& bytes, CallerBuffer buffer) {
    if (bytes.empty() || bytes.size() > buffer.size()) return;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
}

AttributeBytes DriveSerialBytes(std::span<const std::uint8_t, DriveSerialBufferSize> driveSerialBuffer) {
    if (driveSerialBuffer.back() != 0) return {};
    const auto end = std::find(driveSerialBuffer.begin(), driveSerialBuffer.end(), std::uint8_t{0});
    return AttributeBytes(driveSerialBuffer.begin(), end);
}

}  // namespace vek
