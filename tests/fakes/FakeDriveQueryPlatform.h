#pragma once

// A scripted stand-in for the calls of the drive query: the devices, the drive storage lock,
// the message box, the priority class, the platform family and the thread id. Tests
// describe the devices behind each path and what each request returns, run a method, then
// read what was opened, asked and shown.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drive/DriveQueryPlatform.h"

namespace vek::fake {

using IdentifyData = std::array<std::uint8_t, 512>;

// One device path. A driver writes only what fits in the output length it is told,
// except the legacy driver, which fills its whole report whatever it is told.
struct Device {
    bool opens = true;
    // SMART_GET_VERSION: whether it completes, and the bIDEDeviceMap of its 24-byte reply.
    bool versionOk = true;
    std::uint8_t deviceMap = 0x01;
    // SMART_RCV_DRIVE_DATA: the IDENTIFY data behind the 16-byte reply header; none: it fails.
    std::optional<IdentifyData> smartIdentify;
    // IOCTL_SCSI_MINIPORT, per target (request byte 40): the IDENTIFY data at area offset 44.
    std::array<std::optional<IdentifyData>, 2> miniportIdentify;
    // IOCTL_STORAGE_QUERY_PROPERTY: the descriptor bytes from reply offset 0.
    std::optional<std::vector<std::uint8_t>> descriptor;
    // Control code 1: the report the legacy driver writes.
    std::optional<std::vector<std::uint8_t>> legacyReport;
};

struct OpenCall {
    std::string path;
    std::uint32_t access, shareMode, disposition, flags;
    bool opened;
};

struct ControlCall {
    std::string path;  // of the device the handle belongs to
    std::uint32_t code;
    std::vector<std::uint8_t> input;  // the inputLength bytes sent
    std::uint32_t inputLength, outputLength;
    bool inputIsOutput;     // one area for request and reply
    bool outputZeroBefore;  // the output area was zero before the call (separate areas only)
    std::uintptr_t outputAddress;
    std::uint32_t priorityClass;  // the process's class while the request ran
    bool succeeded;
};

struct MessageBoxCall {
    std::string text, caption;
    std::uint32_t type;
    std::uint32_t priorityClass;
};

struct DriveQueryPlatform {
    std::map<std::string, Device> devices;  // a path not listed cannot be opened
    std::vector<OpenCall> opens;
    std::vector<ControlCall> controls;
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<std::uint32_t> priorityChanges;
    std::uint32_t priorityClass = platform::PriorityNormal;
    std::uint32_t platformId = platform::PlatformWin32Nt;  // what the version query reports
    // The drive storage lock is a real mutex, so that threads serialise as on Windows.
    int lockHeld = 0;   // 1 while held
    int lockTaken = 0;  // how often it was taken
    // Acquisitions of the lock by the thread that already holds it. Windows' lock would never
    // return; the fake throws instead, so that a test fails rather than hangs.
    int lockRetakenByHolder = 0;
    // Run inside every message box, as the box's modal loop runs the host's timers.
    std::function<void()> insideMessageBox;
    std::map<platform::DeviceHandle, std::string> openHandles;
    int badCloses = 0;  // closes of a handle that is not open
    platform::DeviceHandle nextHandle = 0x100;
};

// Fresh devices for each test.
DriveQueryPlatform& DriveQuery();
void ResetDriveQuery();

// Threads blocked in LockDriveStorage right now.
int ThreadsWaitingForDriveStorage();

// The control calls sent to one path, in order.
std::vector<ControlCall> ControlsTo(const std::string& path);

}  // namespace vek::fake
