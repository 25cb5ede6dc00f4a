#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "support/AttributeBytes.h"

namespace vek {

// Every caller buffer holds at least this many bytes; nothing beyond them is ever written.
inline constexpr std::size_t CallerBufferSize = 32;

using CallerBuffer = std::span<std::uint8_t, CallerBufferSize>;

// Writes the 32-byte digest of a non-empty sequence; an empty one leaves the buffer untouched.
void WriteBindingDigest(const AttributeBytes& bytes, CallerBuffer buffer);

// Copies a value of 1 to 32 bytes to the front of the buffer, adding no terminator and
// touching nothing after it. An empty value, or one that does not fit, writes nothing.
void WriteDisplayBytes(const AttributeBytes& bytes, CallerBuffer buffer);

}  // namespace vek
