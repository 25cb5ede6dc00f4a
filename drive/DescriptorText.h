#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "drive/IdentifyRecord.h"

namespace vek {

inline constexpr std::size_t DescriptorReplySize = 10000;
inline constexpr std::size_t DescriptorSerialOffsetField = 24;  // SerialNumberOffset

// Decodes the serial text at `offset` of a storage descriptor reply into a zero-filled
// 1000-byte candidate, in place: hexadecimal pairs or plain printable text, then the pair
// swap and the trim. What is left behind the terminator matters to the acceptance rule.
// An offset of zero or below only clears byte 0. A text that starts at or past the end of
// the reply, has no zero byte before its end, or whose decoding would need more than the
// candidate's 1000 bytes leaves the candidate all zero.
std::span<std::uint8_t, DescriptorCandidateSize> DecodeDescriptorText(
    std::span<const std::uint8_t, DescriptorReplySize> reply, std::int32_t offset,
    std::span<std::uint8_t, DescriptorCandidateSize> out);

}  // namespace vek
