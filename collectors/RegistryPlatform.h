#pragma once

// The registry calls behind the collectors that read a value under HKEY_LOCAL_MACHINE: the
// Windows product id, and on ARM64 the description of the first processor. The Windows side
// passes each straight through to the advapi32 function named beside it and decides nothing;
// native tests link the scripted registry of tests/fakes/ instead.
//
// advapi32 is bound on first use (support/SystemLibrary.h). Where it cannot be bound the
// calls do nothing and fail: NoRegistryKey or ERROR_PROC_NOT_FOUND (127).

#include <cstdint>

namespace vek::platform {

using RegistryKey = std::uintptr_t;  // 0: no key
inline constexpr RegistryKey NoRegistryKey = 0;

// The Windows values the collectors pass or compare; the Windows side checks them against
// the SDK.
inline constexpr std::uint32_t KeyQueryValue = 0x0001;   // KEY_QUERY_VALUE
inline constexpr std::uint32_t KeyWow64_64Key = 0x0100;  // KEY_WOW64_64KEY
inline constexpr long RegistryValueFound = 0;            // ERROR_SUCCESS
inline constexpr long ErrorMoreData = 234;               // ERROR_MORE_DATA
inline constexpr std::uint32_t RegistryText = 1;         // REG_SZ
inline constexpr std::uint32_t RegistryQword = 11;       // REG_QWORD

// RegOpenKeyExA under HKEY_LOCAL_MACHINE with options 0 and the given access; NoRegistryKey
// when it fails.
RegistryKey OpenLocalMachineKey(const char* path, std::uint32_t access);

// RegQueryValueExA with no reserved argument: returns the Windows error code (0 on success,
// 234 when the data does not fit) and sets size as the call does (to what the value needs
// when it does not fit), and type, unless it is null, to the value's type.
long QueryRegistryValue(RegistryKey key, const char* valueName, std::uint32_t* type, std::uint8_t* data,
                        std::uint32_t* size);

// RegCloseKey; its result is not examined.
void CloseRegistryKey(RegistryKey key);

// How a ScopedHandle owns an opened registry key.
struct RegistryKeyTraits {
    using Handle = RegistryKey;
    static constexpr Handle Invalid = NoRegistryKey;
    static void Close(Handle key) { CloseRegistryKey(key); }
};

}  // namespace vek::platform
