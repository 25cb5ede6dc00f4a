#pragma once

#include <cstddef>
#include <cstdint>

namespace vek {

inline constexpr std::size_t Sha256Size = 32;

// The state of one digest computation; it lives only inside one Sha256Digest call.
struct Sha256Context {
    std::uint32_t State[8];
    std::uint32_t BitCount;  // bits of the blocks compressed so far; wraps modulo 2^32
    std::uint32_t Fill;      // bytes in Block, 0 to 63 between steps
    std::uint8_t Block[64];
};

// The library's one digest. It is SHA-256 but for its final stage, which counts the
// length in 32 bits and moves the length field into an extra block already when 55
// message bytes are left (the standard does so from 56). Every stored identifier depends
// on these exact bytes, so the standard padding can never stand in for it.
void Sha256Digest(const std::uint8_t* data, std::size_t length, std::uint8_t* out);

// Compresses the 64 bytes of Block into State (the standard block compression).
void Sha256Compress(Sha256Context& context);

// The final stage: padding, length field and output of the 32 bytes.
void Sha256Finish(Sha256Context& context, std::uint8_t* out);

}  // namespace vek
