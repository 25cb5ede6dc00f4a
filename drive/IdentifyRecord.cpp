#include "drive/IdentifyRecord.h"

#include "drive/DriveBytes.h"
#include "support/ByteOrder.h"

namespace vek {
namespace {

using drive_bytes::IsWhiteSpace;

constexpr std::size_t SerialFirstWord = 10;
constexpr std::size_t SerialFieldLength = 20;  // words 10 to 19, two characters each

}  // namespace

IdentifyRecord IdentifyRecordFromBytes(std::span<const std::uint8_t, IdentifyDataSize> bytes) {
    IdentifyRecord record{};
    for (std::size_t k = 0; k < record.Words.size(); ++k) record.Words[k] = little_endian::Read16(bytes, 2 * k);
    return record;
}

std::array<std::uint8_t, IdentifyCandidateSize> IdentifySerialText(const IdentifyRecord& record) {
    std::array<std::uint8_t, IdentifyCandidateSize> text{};
    // ATA puts the earlier character of each pair in the word's high byte.
    for (std::size_t i = 0; i < SerialFieldLength / 2; ++i) {
        const std::uint32_t word = record.Words[SerialFirstWord + i];
        text[2 * i] = static_cast<std::uint8_t>(word >> 8);
        text[2 * i + 1] = static_cast<std::uint8_t>(word);
    }
    // Byte 20 stays zero and ends the text. Drives pad the field with spaces; the walk stops
    // at byte 1, so a first character that is a space is kept.
    for (std::size_t j = SerialFieldLength - 1; j >= 1 && IsWhiteSpace(text[j]); --j) text[j] = 0;
    return text;
}

}  // namespace vek
