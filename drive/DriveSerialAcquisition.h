#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/AttributeBytes.h"

namespace vek {

inline constexpr std::size_t DriveSerialBufferSize = 1024;

// Process-wide: the serial number text that the last acquisition accepted, ended by a
// zero byte. Zero at load; byte 1023 is never written.
extern std::uint8_t DriveSerialBuffer[DriveSerialBufferSize];

// The five drive query methods an acquisition runs, in chain order; tests bind scripted
// ones. Each asks the drives through one device-control interface, offers every serial
// number text it obtains to the DriveSerialBuffer, and returns its own success flag.
struct DriveQueryChain {
    bool (*SmartIdentify)();
    bool (*ScsiMiniportIdentify)();
    bool (*StorageDeviceDescriptor)();
    bool (*SmartIdentifyInPlace)();
    bool (*LegacyIdeDriver)();
};

// Runs one acquisition and gives read access to DriveSerialBuffer. Acquisitions must not
// overlap: callers other than tests go through CollectDriveSerial.
std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial();

// One acquisition over the given methods; AcquireDriveSerial() runs it over the real ones.
std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial(const DriveQueryChain& methods);

// The text of the drive serial buffer, without its terminator; empty when the buffer's
// last byte is not zero, whatever stands before it.
AttributeBytes DriveSerialBytes(std::span<const std::uint8_t, DriveSerialBufferSize> driveSerialBuffer);

// One acquisition under the process-wide drive lock, and the text it left: what the export
// digests. The lock keeps one thread's acquisition from overwriting another's result before
// it is read. A call on the thread that already holds the lock (from inside the message box
// of its own acquisition) returns nothing at once.
AttributeBytes CollectDriveSerial();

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

// CollectDriveSerial, recording the acquisition in parts. The record is process-wide state
// like the buffer, set and read only under the drive lock for the one acquisition.
AttributeBytes CollectDriveSerial(DriveSerialParts* parts);

// Where a query method found the text it offers: the device it opened, and the unit behind
// it when there are several (a SCSI target, a slot of the legacy driver).
struct DriveOfferSource {
    const char* Device = nullptr;
    const char* UnitName = nullptr;
    int Unit = -1;
};

// Notes an offer in the parts of the acquisition that runs, when it records any; taken says
// that the offer filled the empty buffer.
void NoteDriveOffer(const DriveOfferSource& source, std::span<const std::uint8_t> candidate, bool taken);

}  // namespace vek
