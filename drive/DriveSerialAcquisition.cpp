#include "drive/DriveSerialBuffer.h"

#include "collectors/AccountPlatform.h"
#include "drive/DriveQueryMethods.h"

namespace vek {
namespace {

constexpr std::uint32_t PlatformWin32Nt = 2;  // VER_PLATFORM_WIN32_NT
constexpr int LegacyAttempts = 10;

}  // namespace

std::uint8_t DriveSerialBuffer[DriveSerialBufferSize] = {};

std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial(const DriveQueryChain& methods) {
    // Only byte 0 is cleared: readers look at the text alone, and byte 1023 is never written.
    DriveSerialBuffer[0] = 0;

    // A failed version query leaves the platform identifier at 0, outside the NT family.
    if (platform::ReadOsVersion().PlatformId == PlatformWin32Nt) {
        // The first method that obtained anything ends the chain, even when the acceptance
        // rule took nothing from it; the last resort's own flag changes nothing.
        if (methods.SmartIdentify()) return DriveSerialBuffer;
        if (methods.ScsiMiniportIdentify()) return DriveSerialBuffer;
        if (methods.StorageDeviceDescriptor()) return DriveSerialBuffer;
        methods.SmartIdentifyInPlace();
        return DriveSerialBuffer;
    }

    for (int attempt = 0; attempt < LegacyAttempts; ++attempt) {
        if (methods.LegacyIdeDriver() || DriveSerialBuffer[0] != 0) break;
    }
    return DriveSerialBuffer;
}

std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial() { return AcquireDriveSerial(DriveQueryMethods); }

}  // namespace vek
