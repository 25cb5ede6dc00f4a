#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vek {

inline constexpr std::size_t DriveSerialBufferSize = 1024;

// Process-wide: the serial number text that the last acquisition accepted, ended by a
// zero byte. Zero at load; byte 1023 is never written.
extern std::uint8_t DriveSerialBuffer[DriveSerialBufferSize];

// Runs one acquisition and gives read access to DriveSerialBuffer. Acquisitions must not
// overlap; the export serialises them.
std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial();

}  // namespace vek
