#pragma once

#include <cstddef>
#include <cstdint>

namespace vek {

inline constexpr std::size_t Sha256Size = 32;

// The library's one digest. It is SHA-256 but for its final stage, which counts the
// length in 32 bits and moves the length field into an extra block already when 55
// message bytes are left (the standard does so from 56). Every stored identifier depends
// on these exact bytes, so the standard padding can never stand in for it. Its context,
// block compression and final stage are private to its file.
void Sha256Digest(const std::uint8_t* data, std::size_t length, std::uint8_t* out);

}  // namespace vek
