#pragma once

// The character classes of drive identification. They are fixed byte ranges: the C
// library's are locale-dependent, and a serial number must decode the same way on every
// machine.

#include <cstdint>

namespace vek::drive_bytes {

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
