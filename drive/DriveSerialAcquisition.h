#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

}  // namespace vek
