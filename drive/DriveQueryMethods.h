#pragma once

// The five drive query methods of an acquisition. Each asks the drives through one
// device-control interface, offers every serial number text it obtains to the
// DriveSerialBuffer, and returns its own success flag.

#include <cstdint>
#include <span>

#include "drive/DriveSerialAcquisition.h"

namespace vek {

// True when a SMART IDENTIFY request to at least one physical drive completed.
bool QuerySmartIdentify();

// True when at least one SCSI target returned IDENTIFY data with a non-zero model byte.
bool QueryScsiMiniportIdentify();

// True when the acceptance rule took a serial text from at least one drive's descriptor.
bool QueryStorageDeviceDescriptor();

// The last resort on the NT family: SMART IDENTIFY with one area for request and reply.
bool QuerySmartIdentifyInPlace();

// Outside the NT family: true when the legacy driver reported at least one present drive.
bool QueryLegacyIdeDriver();

// How an acquisition reaches the methods; tests bind scripted ones.
struct DriveQueryChain {
    bool (*SmartIdentify)();
    bool (*ScsiMiniportIdentify)();
    bool (*StorageDeviceDescriptor)();
    bool (*SmartIdentifyInPlace)();
    bool (*LegacyIdeDriver)();
};

inline constexpr DriveQueryChain DriveQueryMethods = {
    QuerySmartIdentify,        QueryScsiMiniportIdentify, QueryStorageDeviceDescriptor,
    QuerySmartIdentifyInPlace, QueryLegacyIdeDriver,
};

// One acquisition over the given methods; AcquireDriveSerial() runs it over DriveQueryMethods.
std::span<const std::uint8_t, DriveSerialBufferSize> AcquireDriveSerial(const DriveQueryChain& methods);

}  // namespace vek
