#pragma once

// The platform calls behind the installation and account collectors: the user and
// computer names, the OS version, the registry value of the product id and the display
// adapter. The Windows side passes each straight through to the Windows function named
// beside it and decides nothing; native tests link a scripted fake instead.
//
// The advapi32 and user32 functions are bound on first use (support/SystemLibrary.h). Where
// their DLL cannot be bound a call does nothing and fails: false, NoRegistryKey or
// ERROR_PROC_NOT_FOUND (127).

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

using RegistryKey = std::uintptr_t;  // 0: no key
inline constexpr RegistryKey NoRegistryKey = 0;

// The Windows values the collectors pass or compare; the Windows side checks them against
// the SDK.
inline constexpr std::uint32_t KeyQueryValue = 0x0001;   // KEY_QUERY_VALUE
inline constexpr std::uint32_t KeyWow64_64Key = 0x0100;  // KEY_WOW64_64KEY
inline constexpr long ErrorMoreData = 234;               // ERROR_MORE_DATA

// RegOpenKeyExA under HKEY_LOCAL_MACHINE with options 0; NoRegistryKey when it fails.
RegistryKey OpenLocalMachineKey(const char* path, std::uint32_t access);

// RegQueryValueExA with no reserved argument and a type variable nobody reads; returns
// the Windows error code (0 on success, 234 when the data does not fit).
long QueryRegistryValue(RegistryKey key, const char* valueName, std::uint8_t* data, std::uint32_t* size);

// RegCloseKey; its result is not examined.
void CloseRegistryKey(RegistryKey key);

// How a ScopedHandle owns an opened registry key.
struct RegistryKeyTraits {
    using Handle = RegistryKey;
    static constexpr Handle Invalid = NoRegistryKey;
    static void Close(Handle key) { CloseRegistryKey(key); }
};

inline constexpr std::uint32_t DeviceIdSize = 128;

// EnumDisplayDevicesA with no device name, the given index and flags 0, into a record
// whose cb is its size; on success the record's DeviceID field is copied to deviceId.
bool ReadDisplayDeviceId(std::uint32_t index, char (&deviceId)[DeviceIdSize]);

}  // namespace vek::platform
