#pragma once

// The drive serial acquisition: the chain of query methods run under the process-wide drive
// lock, and the text it leaves in the DriveSerialBuffer. It calls the query methods and the
// offers' record; they never call back into it.

#include <cstdint>
#include <span>

#include "drive/DriveSerialOffers.h"
#include "support/AttributeBytes.h"

namespace vek {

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

// CollectDriveSerial, recording the acquisition in parts (drive/DriveSerialOffers.h).
AttributeBytes CollectDriveSerial(DriveSerialParts* parts);

}  // namespace vek
