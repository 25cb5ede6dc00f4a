#include "drive/DriveSerialAcquisition.h"

#include <algorithm>
#include <atomic>

#include "drive/DescriptorQuery.h"
#include "drive/DriveQueryPlatform.h"
#include "drive/IdentifyQueries.h"
#include "drive/LegacyDriverQuery.h"

namespace vek {
namespace {

constexpr int LegacyAttempts = 10;

constexpr DriveQueryChain DriveQueryMethods = {
    QuerySmartIdentify,        QueryScsiMiniportIdentify, QueryStorageDeviceDescriptor,
    QuerySmartIdentifyInPlace, QueryLegacyIdeDriver,
};

// The thread that holds the drive lock, 0 while nobody does. Only the holder stores its own
// identifier, so a thread reads its own only while it holds the lock.
std::atomic<std::uint32_t> DriveStorageOwner{0};

// Holds the process-wide drive lock for one acquisition and the read of its result.
class DriveStorageGuard {
public:
    explicit DriveStorageGuard(std::uint32_t thread) {
        platform::LockDriveStorage();
        DriveStorageOwner.store(thread);
    }
    ~DriveStorageGuard() {
        DriveStorageOwner.store(0);
        platform::UnlockDriveStorage();
    }
    DriveStorageGuard(const DriveStorageGuard&) = delete;
    DriveStorageGuard& operator=(const DriveStorageGuard&) = delete;
};

bool Run(bool (*method)(), const char* name) {
    NoteDriveMethodStarted(name);
    const bool result = method();
    NoteDriveMethodResult(name, result);
    return result;
}

}  // namespace

std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial(const DriveQueryChain& methods) {
    // Only byte 0 is cleared: readers look at the text alone, and byte 1023 is never written.
    DriveSerialBuffer[0] = 0;

    // A failed version query leaves the platform identifier at 0, outside the NT family.
    if (platform::ReadPlatformId() == platform::PlatformWin32Nt) {
        // The first method that obtained anything ends the chain, even when the acceptance
        // rule took nothing from it; the last resort's own flag changes nothing.
        if (Run(methods.SmartIdentify, "QuerySmartIdentify")) return DriveSerialBuffer;
        if (Run(methods.ScsiMiniportIdentify, "QueryScsiMiniportIdentify")) return DriveSerialBuffer;
        if (Run(methods.StorageDeviceDescriptor, "QueryStorageDeviceDescriptor")) return DriveSerialBuffer;
        Run(methods.SmartIdentifyInPlace, "QuerySmartIdentifyInPlace");
        return DriveSerialBuffer;
    }

    for (int attempt = 0; attempt < LegacyAttempts; ++attempt) {
        if (Run(methods.LegacyIdeDriver, "QueryLegacyIdeDriver") || DriveSerialBuffer[0] != 0) break;
    }
    return DriveSerialBuffer;
}

std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial() {
    return AcquireDriveSerial(DriveQueryMethods);
}

AttributeBytes DriveSerialBytes(std::span<const std::uint8_t, DriveSerialBufferSize> driveSerialBuffer) {
    if (driveSerialBuffer.back() != 0) return {};
    const auto end = std::find(driveSerialBuffer.begin(), driveSerialBuffer.end(), std::uint8_t{0});
    return AttributeBytes(driveSerialBuffer.begin(), end);
}

AttributeBytes CollectDriveSerial() { return CollectDriveSerial(nullptr); }

AttributeBytes CollectDriveSerial(DriveSerialParts* parts) {
    // A call from inside this thread's own acquisition (a host timer run by the message box's
    // modal loop) would wait for ever on the lock it holds; running an acquisition of its own
    // instead would show another box, whose loop can re-enter again. It gets nothing.
    const std::uint32_t thread = platform::CurrentThreadId();
    if (DriveStorageOwner.load() == thread) return {};
    const DriveStorageGuard guard(thread);
    const DriveSerialRecording recording(parts);
    return DriveSerialBytes(AcquireDriveSerial());
}

}  // namespace vek
