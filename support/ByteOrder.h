#pragma once

// Multi-byte values at fixed offsets of byte areas, read and written through these helpers,
// never through host structs, so the code is right on any host. Records exchanged with the
// platform (driver requests, adapter lists, processor registers) are little-endian; the
// digest's message words and output are big-endian.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vek::little_endian {

inline void Put32(std::span<std::uint8_t> area, std::size_t offset, std::uint32_t value) {
    area[offset] = static_cast<std::uint8_t>(value);
    area[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    area[offset + 2] = static_cast<std::uint8_t>(value >> 16);
    area[offset + 3] = static_cast<std::uint8_t>(value >> 24);
}

inline std::uint16_t Read16(std::span<const std::uint8_t> area, std::size_t offset) {
    return static_cast<std::uint16_t>(area[offset] | (area[offset + 1] << 8));
}

inline std::uint32_t Read32(std::span<const std::uint8_t> area, std::size_t offset) {
    return static_cast<std::uint32_t>(area[offset]) | (static_cast<std::uint32_t>(area[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(area[offset + 2]) << 16) | (static_cast<std::uint32_t>(area[offset + 3]) << 24);
}

inline std::uint64_t Read64(std::span<const std::uint8_t> area, std::size_t offset) {
    return Read32(area, offset) | (static_cast<std::uint64_t>(Read32(area, offset + 4)) << 32);
}

}  // namespace vek::little_endian

namespace vek::big_endian {

inline void Put32(std::span<std::uint8_t> area, std::size_t offset, std::uint32_t value) {
    area[offset] = static_cast<std::uint8_t>(value >> 24);
    area[offset + 1] = static_cast<std::uint8_t>(value >> 16);
    area[offset + 2] = static_cast<std::uint8_t>(value >> 8);
    area[offset + 3] = static_cast<std::uint8_t>(value);
}

inline std::uint32_t Read32(std::span<const std::uint8_t> area, std::size_t offset) {
    return (static_cast<std::uint32_t>(area[offset]) << 24) | (static_cast<std::uint32_t>(area[offset + 1]) << 16) |
           (static_cast<std::uint32_t>(area[offset + 2]) << 8) | static_cast<std::uint32_t>(area[offset + 3]);
}

}  // namespace vek::big_endian
