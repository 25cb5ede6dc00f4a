#pragma once

// The ATA IDENTIFY record that every identify method reads, and its serial number text.
// Parsing only: offering the text to the drive serial buffer is drive/DriveSerialOffers.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vek {

inline constexpr std::size_t IdentifyDataSize = 512;
inline constexpr std::size_t IdentifyCandidateSize = 1024;
inline constexpr std::size_t DescriptorCandidateSize = 1000;

// The 256 words of a drive's ATA IDENTIFY data, each in the low half of a 32-bit entry.
struct IdentifyRecord {
    std::array<std::uint32_t, 256> Words;
};

// Word k is the little-endian pair of reply bytes 2k and 2k + 1.
IdentifyRecord IdentifyRecordFromBytes(std::span<const std::uint8_t, IdentifyDataSize> bytes);

// The serial number field (words 10 to 19, high byte first) with trailing white space
// cleared, in a zero-filled 1024-byte candidate.
std::array<std::uint8_t, IdentifyCandidateSize> IdentifySerialText(const IdentifyRecord& record);

}  // namespace vek
