#pragma once

// The process-wide drive serial buffer and the offers that fill it: the acceptance rule,
// the offers the query methods make of what each drive gave, and the record of them that a
// report asks for. The query methods and the acquisition call in here; nothing here calls
// them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drive/IdentifyRecord.h"

namespace vek {

inline constexpr std::size_t DriveSerialBufferSize = 1024;

// Process-wide: the serial number text that the last acquisition accepted, ended by a
// zero byte. Zero at load; byte 1023 is never written.
extern std::uint8_t DriveSerialBuffer[DriveSerialBufferSize];

// The acceptance rule: copies the candidate's text, terminator included, into an empty
// target when byte 0 or byte 19 of the candidate is alphanumeric. True when it copied.
// A candidate shorter than 20 bytes, or without a zero byte before the target's last byte,
// is refused: the target's byte 1023 is never written.
bool OfferDriveSerial(std::span<std::uint8_t, DriveSerialBufferSize> target, std::span<const std::uint8_t> candidate);

// Where a query method found the text it offers: the device it opened, and the unit behind
// it when there are several (a SCSI target, a slot of the legacy driver).
struct DriveOfferSource {
    const char* Device = nullptr;
    const char* UnitName = nullptr;
    int Unit = -1;
};

// OfferDriveSerial of the process-wide DriveSerialBuffer, noted as an offer from source for an
// acquisition that records its parts. True when it copied.
bool OfferToDriveSerialBuffer(std::span<const std::uint8_t> candidate, const DriveOfferSource& source);

// OfferToDriveSerialBuffer of IdentifySerialText(record).
void OfferIdentifySerial(const IdentifyRecord& record, const DriveOfferSource& source = {});

// What one acquisition did, recorded for a report of where its serial number came from: each
// method called with its flag, and each text offered, in order. The DLL records none.
struct DriveMethodCall {
    const char* Method;  // "QuerySmartIdentify", ...
    bool Result;
};

struct DriveSerialOffer {
    const char* Method;  // the method that offered it
    std::string Device;  // "\\.\PhysicalDrive0", "\\.\Scsi1: target 0", ...
    std::string Text;    // the offered text, before its terminator
    bool Taken;          // it became the acquisition's serial number
};

struct DriveSerialParts {
    std::vector<DriveMethodCall> Calls;
    std::vector<DriveSerialOffer> Offers;
};

// For its lifetime, records the methods that run and the offers they make into parts; with
// no parts it records nothing. The record is process-wide state like the buffer, set and
// read only under the drive lock for the one acquisition.
class DriveSerialRecording {
public:
    explicit DriveSerialRecording(DriveSerialParts* parts);
    ~DriveSerialRecording();
    DriveSerialRecording(const DriveSerialRecording&) = delete;
    DriveSerialRecording& operator=(const DriveSerialRecording&) = delete;
};

// The method that runs from now on: the offers that follow are its own.
void NoteDriveMethodStarted(const char* method);

// The flag a method returned, recorded once it has returned.
void NoteDriveMethodResult(const char* method, bool result);

}  // namespace vek
