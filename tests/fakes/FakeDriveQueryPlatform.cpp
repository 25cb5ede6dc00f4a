#include "fakes/FakeDriveQueryPlatform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "fakes/FailurePoints.h"
#include "fakes/TestBytes.h"

namespace vek::fake {

namespace {

using test::PutLittleEndian32;

DriveQueryPlatform state;

std::mutex driveStorage;
std::atomic<std::uint32_t> driveStorageHolder{0};
std::atomic<int> driveStorageWaiters{0};
std::atomic<std::uint32_t> lastThreadId{0};

constexpr std::uint32_t LegacyReportCode = 1;
constexpr std::size_t VersionReplySize = 24;
constexpr std::size_t SmartHeaderSize = 16;
constexpr std::size_t MiniportDataOffset = 28 + 16;

// What the driver behind `device` does with one request; false when it fails.
bool Answer(const Device& device, std::uint32_t code, const std::uint8_t* input, std::uint32_t inputLength,
            std::uint8_t* output, std::uint32_t outputLength) {
    switch (code) {
        case platform::ControlSmartGetVersion:
            if (!device.versionOk || outputLength < VersionReplySize) return false;
            std::memset(output, 0, VersionReplySize);
            output[0] = 1;
            output[1] = 1;
            output[3] = device.deviceMap;
            return true;
        case platform::ControlSmartReceiveDriveData:
            if (!device.smartIdentify || outputLength < SmartHeaderSize + 512) return false;
            PutLittleEndian32(output, 512);
            std::memset(output + 4, 0, SmartHeaderSize - 4);
            std::memcpy(output + SmartHeaderSize, device.smartIdentify->data(), 512);
            return true;
        case platform::ControlScsiMiniport: {
            if (inputLength < 41 || outputLength < MiniportDataOffset + 512) return false;
            const std::uint8_t target = input[40];
            if (target > 1 || !device.miniportIdentify[target]) return false;
            const IdentifyData& data = *device.miniportIdentify[target];
            PutLittleEndian32(output + 28, 512);
            std::memset(output + 32, 0, 12);
            std::memcpy(output + MiniportDataOffset, data.data(), 512);
            return true;
        }
        case platform::ControlStorageQueryProperty:
            if (!device.descriptor) return false;
            std::memcpy(output, device.descriptor->data(),
                        std::min<std::size_t>(device.descriptor->size(), outputLength));
            return true;
        case LegacyReportCode:
            if (!device.legacyReport) return false;
            std::memcpy(output, device.legacyReport->data(), device.legacyReport->size());
            return true;
        default:
            return false;
    }
}

// How a failure point names a request.
std::string ControlName(std::uint32_t code) {
    switch (code) {
        case platform::ControlSmartGetVersion:
            return "SMART_GET_VERSION";
        case platform::ControlSmartReceiveDriveData:
            return "SMART_RCV_DRIVE_DATA";
        case platform::ControlScsiMiniport:
            return "IOCTL_SCSI_MINIPORT";
        case platform::ControlStorageQueryProperty:
            return "IOCTL_STORAGE_QUERY_PROPERTY";
        default:
            return std::to_string(code);
    }
}

}  // namespace

DriveQueryPlatform& DriveQuery() { return state; }
void ResetDriveQuery() { state = DriveQueryPlatform(); }
int ThreadsWaitingForDriveStorage() { return driveStorageWaiters.load(); }

std::vector<ControlCall> ControlsTo(const std::string& path) {
    std::vector<ControlCall> calls;
    for (const ControlCall& call : state.controls) {
        if (call.path == path) calls.push_back(call);
    }
    return calls;
}

}  // namespace vek::fake

namespace vek::platform {

using fake::DriveQuery;

DeviceHandle OpenDevice(const char* path, std::uint32_t access, std::uint32_t shareMode,
                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) {
    fake::FakeCall failure;
    auto& s = DriveQuery();
    const auto found = s.devices.find(path);
    const bool opens = !failure.Fails("CreateFileA", path) && found != s.devices.end() && found->second.opens;
    s.opens.push_back({path, access, shareMode, creationDisposition, flagsAndAttributes, opens});
    if (!opens) return InvalidDeviceHandle;
    const DeviceHandle handle = s.nextHandle++;
    s.openHandles[handle] = path;
    return handle;
}

bool ControlDevice(DeviceHandle device, std::uint32_t controlCode, const std::uint8_t* input, std::uint32_t inputLength,
                   std::uint8_t* output, std::uint32_t outputLength) {
    fake::FakeCall failure;
    auto& s = DriveQuery();
    fake::ControlCall call{};
    call.code = controlCode;
    call.inputLength = inputLength;
    call.outputLength = outputLength;
    call.inputIsOutput = input != nullptr && input == output;
    call.outputAddress = reinterpret_cast<std::uintptr_t>(output);
    call.priorityClass = s.priorityClass;
    if (input != nullptr) call.input.assign(input, input + inputLength);
    call.outputZeroBefore =
        !call.inputIsOutput && std::all_of(output, output + outputLength, [](std::uint8_t b) { return b == 0; });

    const auto open = s.openHandles.find(device);
    const std::string path = open != s.openHandles.end() ? open->second : "(no device)";
    // A failed request writes nothing the caller may rely on: here, nothing at all.
    if (failure.Fails("DeviceIoControl", path + " " + fake::ControlName(controlCode))) {
        call.path = path;
        s.controls.push_back(call);
        return false;
    }
    if (open != s.openHandles.end()) {
        call.path = open->second;
        call.succeeded =
            fake::Answer(s.devices.at(open->second), controlCode, input, inputLength, output, outputLength);
    }
    s.controls.push_back(call);
    return call.succeeded;
}

void CloseDevice(DeviceHandle device) {
    const fake::FakeCall call;
    auto& s = DriveQuery();
    if (s.openHandles.erase(device) == 0) ++s.badCloses;
}

void SetOwnPriorityClass(std::uint32_t priorityClass) {
    fake::FakeCall call;
    // A failed call leaves the class as it was. The library restores the class from a
    // destructor, so this call never ends a run.
    const char* name = priorityClass == PriorityRealtime ? "REALTIME_PRIORITY_CLASS"
                       : priorityClass == PriorityNormal ? "NORMAL_PRIORITY_CLASS"
                                                         : "another class";
    if (call.Fails("SetPriorityClass", name, false)) return;
    auto& s = DriveQuery();
    s.priorityChanges.push_back(priorityClass);
    s.priorityClass = priorityClass;
}

void ShowMessageBox(const char* text, const char* caption, std::uint32_t type) {
    fake::FakeCall call;
    if (call.Fails("MessageBoxA")) return;  // no box shown
    auto& s = DriveQuery();
    s.messageBoxes.push_back({text, caption, type, s.priorityClass});
    if (s.insideMessageBox) s.insideMessageBox();
}

std::uint32_t ReadPlatformId() {
    fake::FakeCall call;
    if (call.Fails("GetVersionExA")) return 0;
    return DriveQuery().platformId;
}

void LockDriveStorage() {
    const fake::FakeCall call;
    if (fake::driveStorageHolder.load() == CurrentThreadId()) {
        ++DriveQuery().lockRetakenByHolder;
        throw std::logic_error("the drive storage lock was taken again by its holder: Windows would hang here");
    }
    ++fake::driveStorageWaiters;
    fake::driveStorage.lock();
    --fake::driveStorageWaiters;
    fake::driveStorageHolder.store(CurrentThreadId());
    auto& s = DriveQuery();
    ++s.lockHeld;
    ++s.lockTaken;
}

void UnlockDriveStorage() {
    const fake::FakeCall call;
    --DriveQuery().lockHeld;
    fake::driveStorageHolder.store(0);
    fake::driveStorage.unlock();
}

// Each thread gets its own identifier on its first call, from 1 upwards.
std::uint32_t CurrentThreadId() {
    const fake::FakeCall call;
    thread_local const std::uint32_t id = ++fake::lastThreadId;
    return id;
}

}  // namespace vek::platform
