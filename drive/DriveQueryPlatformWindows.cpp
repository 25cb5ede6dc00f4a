#include "drive/DriveQueryPlatform.h"
#include "support/OsVersionWindows.h"
#include "support/SystemLibraryWindows.h"
#include "support/WindowsHeaders.h"

// The SCSI header builds on the device-control one.
// clang-format off
#include <winioctl.h>
#include <ntddscsi.h>
// clang-format on

#include <cstddef>

#include "drive/DescriptorText.h"
#include "drive/DriveRequests.h"

namespace vek::platform {

static_assert(AccessGenericRead == GENERIC_READ && AccessGenericWrite == GENERIC_WRITE);
static_assert(ShareRead == FILE_SHARE_READ && ShareWrite == FILE_SHARE_WRITE && ShareDelete == FILE_SHARE_DELETE);
static_assert(DispositionOpenExisting == OPEN_EXISTING && FlagDeleteOnClose == FILE_FLAG_DELETE_ON_CLOSE);
static_assert(ControlSmartGetVersion == SMART_GET_VERSION && ControlSmartReceiveDriveData == SMART_RCV_DRIVE_DATA);
static_assert(ControlScsiMiniport == IOCTL_SCSI_MINIPORT &&
              ControlStorageQueryProperty == IOCTL_STORAGE_QUERY_PROPERTY);
static_assert(PriorityRealtime == REALTIME_PRIORITY_CLASS && PriorityNormal == NORMAL_PRIORITY_CLASS);
static_assert(MessageIconError == (MB_ICONERROR | MB_OK));
static_assert(PlatformWin32Nt == VER_PLATFORM_WIN32_NT);

// The records the portable code lays out byte by byte, as the SDK declares them.
static_assert(sizeof(GETVERSIONINPARAMS) == GetVersionReplySize);
static_assert(offsetof(GETVERSIONINPARAMS, bIDEDeviceMap) == GetVersionDeviceMapOffset);
static_assert(sizeof(SENDCMDINPARAMS) == SmartRequestSize);
static_assert(offsetof(SENDCMDOUTPARAMS, bBuffer) == SmartReplyDataOffset);
static_assert(SmartReplySize == offsetof(SENDCMDOUTPARAMS, bBuffer) + 512);
static_assert(MiniportReplyDataOffset == sizeof(SRB_IO_CONTROL) + offsetof(SENDCMDOUTPARAMS, bBuffer));
static_assert(MiniportAreaSize == sizeof(SRB_IO_CONTROL) + sizeof(SENDCMDOUTPARAMS) + 512);
static_assert(sizeof(STORAGE_PROPERTY_QUERY) == StoragePropertyQuerySize);
static_assert(SmartRequestInputLength == sizeof(SENDCMDINPARAMS) - 1 && InPlaceInputLength == sizeof(SENDCMDINPARAMS));
static_assert(MiniportInputLength == sizeof(SRB_IO_CONTROL) + sizeof(SENDCMDINPARAMS) - 1);
static_assert(offsetof(SENDCMDINPARAMS, cBufferSize) == CmdBufferSizeOffset);
static_assert(offsetof(SENDCMDINPARAMS, irDriveRegs) + offsetof(IDEREGS, bSectorCountReg) == CmdSectorCountOffset);
static_assert(offsetof(SENDCMDINPARAMS, irDriveRegs) + offsetof(IDEREGS, bDriveHeadReg) == CmdDriveHeadOffset);
static_assert(offsetof(SENDCMDINPARAMS, irDriveRegs) + offsetof(IDEREGS, bCommandReg) == CmdCommandOffset);
static_assert(offsetof(SENDCMDINPARAMS, bDriveNumber) == CmdDriveNumberOffset);
static_assert(offsetof(SRB_IO_CONTROL, HeaderLength) == SrbHeaderLengthOffset &&
              offsetof(SRB_IO_CONTROL, Signature) == SrbSignatureOffset &&
              offsetof(SRB_IO_CONTROL, Timeout) == SrbTimeoutOffset);
static_assert(offsetof(SRB_IO_CONTROL, ControlCode) == SrbControlCodeOffset &&
              offsetof(SRB_IO_CONTROL, ReturnCode) == SrbReturnCodeOffset &&
              offsetof(SRB_IO_CONTROL, Length) == SrbLengthOffset && sizeof(SRB_IO_CONTROL) == SrbSize);
static_assert(CommandIdentifyDevice == ID_CMD && CommandIdentifyPacketDevice == ATAPI_ID_CMD);
static_assert(IdentifyBufferSize == IDENTIFY_BUFFER_SIZE);
static_assert(MiniportDataLength == sizeof(SENDCMDOUTPARAMS) + IDENTIFY_BUFFER_SIZE);
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset) == DescriptorSerialOffsetField);

namespace {

// Bound on the first call that needs it, not when the library loads.
#define VEK_USER32_FUNCTIONS(X) X(MessageBoxA)
VEK_SYSTEM_LIBRARY(User32, "user32.dll", VEK_USER32_FUNCTIONS);

}  // namespace

DeviceHandle OpenDevice(const char* path, std::uint32_t access, std::uint32_t shareMode,
                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes) {
    const HANDLE device =
        CreateFileA(path, access, shareMode, nullptr, creationDisposition, flagsAndAttributes, nullptr);
    return reinterpret_cast<DeviceHandle>(device);
}

bool ControlDevice(DeviceHandle device, std::uint32_t controlCode, const std::uint8_t* input, std::uint32_t inputLength,
                   std::uint8_t* output, std::uint32_t outputLength) {
    DWORD returned = 0;
    return DeviceIoControl(reinterpret_cast<HANDLE>(device), controlCode, const_cast<std::uint8_t*>(input), inputLength,
                           output, outputLength, &returned, nullptr) != FALSE;
}

void CloseDevice(DeviceHandle device) { CloseHandle(reinterpret_cast<HANDLE>(device)); }

void SetOwnPriorityClass(std::uint32_t priorityClass) { SetPriorityClass(GetCurrentProcess(), priorityClass); }

void ShowMessageBox(const char* text, const char* caption, std::uint32_t type) {
    if (const auto* user32 = User32.Bound()) user32->MessageBoxA(nullptr, text, caption, type);
}

std::uint32_t ReadPlatformId() { return QueryOsVersionInfo().dwPlatformId; }

namespace {
SRWLOCK DriveStorageLock = SRWLOCK_INIT;
}  // namespace

void LockDriveStorage() { AcquireSRWLockExclusive(&DriveStorageLock); }

void UnlockDriveStorage() { ReleaseSRWLockExclusive(&DriveStorageLock); }

std::uint32_t CurrentThreadId() { return GetCurrentThreadId(); }

}  // namespace vek::platform
