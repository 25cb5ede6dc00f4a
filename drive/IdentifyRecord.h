#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "drive/DriveSerialAcquisition.h"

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

// The acceptance rule: copies the candidate's text, terminator included, into an empty
// target when byte 0 or byte 19 of the candidate is alphanumeric. True when it copied.
// A candidate shorter than 20 bytes, or without a zero byte before the target's last byte,
// is refused: the target's byte 1023 is never written.
bool OfferDriveSerial(std::span<std::uint8_t, DriveSerialBufferSize> target, std::span<const std::uint8_t> candidate);

// OfferDriveSerial of the process-wide DriveSerialBuffer, noted as an offer from source for an
// acquisition that records its parts. True when it copied.
bool OfferToDriveSerialBuffer(std::span<const std::uint8_t> candidate, const DriveOfferSource& source);

// OfferToDriveSerialBuffer of IdentifySerialText(record).
void OfferIdentifySerial(const IdentifyRecord& record, const DriveOfferSource& source = {});

}  // namespace vek
