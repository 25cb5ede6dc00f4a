#pragma once

// Byte-level helpers of drive identification. Records exchanged with drivers are packed and
// little-endian, so fields are read and written at their offsets, never through host structs.
// The character classes are fixed byte ranges: the C library's are locale-dependent, and a
// serial number must decode the same way on every machine.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vek::drive_bytes {

inline void PutLe32(std::span<std::uint8_t> area, std::size_t offset, std::uint32_t value) {
    area[offset] = static_cast<std::uint8_t>(value);
    area[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    area[offset + 2] = static_cast<std::uint8_t>(value >> 16);
    area[offset + 3] = static_cast<std::uint8_t>(value >> 24);
}

inline std::uint16_t ReadLe16(std::span<const std::uint8_t> area, std::size_t offset) {
    return static_cast<std::uint16_t>(area[offset] | (area[offset + 1] << 8));
}

inline std::uint32_t ReadLe32(std::span<const std::uint8_t> area, std::size_t offset) {
    return static_cast<std::uint32_t>(area[offset]) | (static_cast<std::uint32_t>(area[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(area[offset + 2]) << 16) | (static_cast<std::uint32_t>(area[offset + 3]) << 24);
}

// 0x09 to 0x0D and the space.
constexpr bool IsWhiteSpace(std::uint8_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

// Digits and the unaccented Latin letters of either case.
constexpr bool IsAlphanumeric(std::uint8_t c) {
    return (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A);
}

// The space to the tilde.
constexpr bool IsPrintable(std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// Maps A to Z onto a to z and leaves every other byte as it is.
constexpr std::uint8_t LowerLetter(std::uint8_t c) {
    return (c >= 0x41 && c <= 0x5A) ? static_cast<std::uint8_t>(c + 0x20) : c;
}

}  // namespace vek::drive_bytes
