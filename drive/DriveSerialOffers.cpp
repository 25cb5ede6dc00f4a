#include "drive/DriveSerialOffers.h"

#include <algorithm>

#include "drive/DriveBytes.h"

namespace vek {
namespace {

using drive_bytes::IsAlphanumeric;

constexpr std::size_t AcceptanceLastByte = 19;

// The parts of the acquisition that runs and the method it is in; empty unless a caller asked
// for parts. Only the holder of the drive lock sets or reads it.
struct DriveRecording {
    DriveSerialParts* Parts = nullptr;
    const char* Method = nullptr;
};
DriveRecording Recording;

// Notes an offer in the parts of the acquisition that runs, when it records any; taken says
// that the offer filled the empty buffer.
void NoteDriveOffer(const DriveOfferSource& source, std::span<const std::uint8_t> candidate, bool taken) {
    if (Recording.Parts == nullptr) return;
    std::string device = source.Device ? source.Device : "";
    if (source.UnitName) device += std::string(" ") + source.UnitName + " " + std::to_string(source.Unit);
    const auto end = std::find(candidate.begin(), candidate.end(), std::uint8_t{0});
    Recording.Parts->Offers.push_back(
        {Recording.Method ? Recording.Method : "", std::move(device), std::string(candidate.begin(), end), taken});
}

}  // namespace

std::uint8_t DriveSerialBuffer[DriveSerialBufferSize] = {};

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

DriveSerialRecording::DriveSerialRecording(DriveSerialParts* parts) { Recording = {parts, nullptr}; }

DriveSerialRecording::~DriveSerialRecording() { Recording = {}; }

void NoteDriveMethodStarted(const char* method) { Recording.Method = method; }

void NoteDriveMethodResult(const char* method, bool result) {
    if (Recording.Parts) Recording.Parts->Calls.push_back({method, result});
}

}  // namespace vek
