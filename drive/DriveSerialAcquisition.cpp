#include "drive/DriveSerialBuffer.h"

namespace vek {

std::uint8_t DriveSerialBuffer[DriveSerialBufferSize] = {};

std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial() {
    DriveSerialBuffer[0] = 0;
    // The chain of query methods is not wired in yet: an empty buffer means nothing found.
    return DriveSerialBuffer;
}

}  // namespace vek
