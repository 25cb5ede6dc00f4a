#pragma once

// The platform calls behind the installation and account collectors: the user and
// computer names, the OS version and the display adapter (the product id's registry value
// is read through collectors/RegistryPlatform.h). The Windows side passes each straight
// through to the Windows function named beside it and decides nothing; native tests link a
// scripted fake instead.
//
// The advapi32 and user32 functions are bound on first use (support/SystemLibrary.h). Where
// their DLL cannot be bound a call does nothing and fails: false.

#include <cstdint>

namespace vek::platform {

// GetUserNameA: on success count holds the bytes copied, the terminator included.
bool ReadUserName(char* buffer, std::uint32_t* count);

// GetComputerNameA: on success count holds the bytes copied, without the terminator.
bool ReadComputerName(char* buffer, std::uint32_t* count);

struct OsVersion {
    std::uint32_t MajorVersion;
    std::uint32_t MinorVersion;
    std::uint32_t PlatformId;
};

// GetVersionExA with a zeroed 148-byte OSVERSIONINFOA; a failed call leaves all three zero.
OsVersion ReadOsVersion();

inline constexpr std::uint32_t DeviceIdSize = 128;

// EnumDisplayDevicesA with no device name, the given index and flags 0, into a record
// whose cb is its size; on success the record's DeviceID field is copied to deviceId.
bool ReadDisplayDeviceId(std::uint32_t index, char (&deviceId)[DeviceIdSize]);

}  // namespace vek::platform
