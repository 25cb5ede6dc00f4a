#include "drive/IdentifyRecord.h"

#include <algorithm>

#include "drive/DriveBytes.h"
#include "support/ByteOrder.h"

namespace vek {
namespace {

using drive_bytes::IsAlphanumeric;
using drive_bytes::IsWhiteSpace;

constexpr std::size_t SerialFirstWord = 10;
constexpr std::size_t SerialFieldLength = 20;  // words 10 to 19, two characters each
constexpr std::size_t AcceptanceLastByte = 19;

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

bool OfferDriveSerial(std::span<std::uint8_t, DriveSerialBufferSize> target, std::span<const std::uint8_t> candidate) {
    // A text was accepted earlier in this acquisition: the first one stays.
    if (target[0] != 0) return false;
    if (candidate.size() <= AcceptanceLastByte) return false;
    if (!IsAlphanumeric(candidate[0]) && !IsAlphanumeric(candidate[AcceptanceLastByte])) return false;
    // The copy ends with the terminator and must never reach the target's last byte, which
    // stays zero for the readers of the buffer; a candidate without a terminator in reach is
    // refused whole rather than cut.
    const auto limit = candidate.begin() + static_cast<std::ptrdiff_t>(std::min(candidate.size(), target.size() - 1));
    const auto terminator = std::find(candidate.begin(), limit, std::uint8_t{0});
    if (terminator == limit) return false;
    std::copy(candidate.begin(), terminator + 1, target.begin());
    return true;
}

bool OfferToDriveSerialBuffer(std::span<const std::uint8_t> candidate, const DriveOfferSource& source) {
    const bool wasEmpty = DriveSerialBuffer[0] == 0;
    const bool copied = OfferDriveSerial(DriveSerialBuffer, candidate);
    NoteDriveOffer(source, candidate, wasEmpty && DriveSerialBuffer[0] != 0);
    return copied;
}

void OfferIdentifySerial(const IdentifyRecord& record, const DriveOfferSource& source) {
    // Whether the text was taken does not change the caller's success flag.
    const auto candidate = IdentifySerialText(record);
    OfferToDriveSerialBuffer(candidate, source);
}

}  // namespace vek
