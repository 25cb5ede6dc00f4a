#pragma once

// What the drive query methods share: the device paths they open and the owner that
// closes an opened device on every path.

#include <cstdio>

#include "drive/DriveQueryPlatform.h"
#include "support/ScopedHandle.h"

namespace vek {

inline constexpr int DeviceIndexCount = 16;  // PhysicalDrive 0 to 15, Scsi 0 to 15

// A device path, formatted into a zero-filled 256-byte buffer.
struct DevicePath {
    char text[256] = {};
};

inline DevicePath PhysicalDrivePath(int driveIndex) {
    DevicePath path;
    std::snprintf(path.text, sizeof path.text, "\\\\.\\PhysicalDrive%d", driveIndex);
    return path;
}

inline DevicePath ScsiPortPath(int port) {
    DevicePath path;
    std::snprintf(path.text, sizeof path.text, "\\\\.\\Scsi%d:", port);
    return path;
}

// Owns one opened device and closes it on every path; an invalid handle is never closed.
using ScopedDevice = ScopedHandle<platform::DeviceHandleTraits>;

}  // namespace vek
