#pragma once

// The platform calls behind the drive query: the devices its methods open and ask, and
// around them the process-wide drive storage lock, the message box, the process's priority
// class, the platform family and the calling thread's id. The Windows side passes each
// straight through to the Windows function named beside it and decides nothing; native
// tests link a scripted fake instead.

#include <cstdint>

namespace vek::platform {

using DeviceHandle = std::uintptr_t;

// INVALID_HANDLE_VALUE: what CreateFileA returns for a device that cannot be opened.
inline constexpr DeviceHandle InvalidDeviceHandle = static_cast<DeviceHandle>(-1);

// The Windows values the methods pass; the Windows side checks them against the SDK.
inline constexpr std::uint32_t AccessGenericRead = 0x80000000;
inline constexpr std::uint32_t AccessGenericWrite = 0x40000000;
inline constexpr std::uint32_t ShareRead = 0x00000001;
inline constexpr std::uint32_t ShareWrite = 0x00000002;
inline constexpr std::uint32_t ShareDelete = 0x00000004;
inline constexpr std::uint32_t DispositionOpenExisting = 3;
inline constexpr std::uint32_t FlagDeleteOnClose = 0x04000000;

inline constexpr std::uint32_t ControlSmartGetVersion = 0x00074080;
inline constexpr std::uint32_t ControlSmartReceiveDriveData = 0x0007C088;
inline constexpr std::uint32_t ControlScsiMiniport = 0x0004D008;
inline constexpr std::uint32_t ControlStorageQueryProperty = 0x002D1400;

inline constexpr std::uint32_t PriorityRealtime = 0x00000100;
inline constexpr std::uint32_t PriorityNormal = 0x00000020;
inline constexpr std::uint32_t MessageIconError = 0x00000010;  // with the single OK button
inline constexpr std::uint32_t PlatformWin32Nt = 2;            // the NT family's platform identifier

// CreateFileA with no security attributes and no template file.
DeviceHandle OpenDevice(const char* path, std::uint32_t access, std::uint32_t shareMode,
                        std::uint32_t creationDisposition, std::uint32_t flagsAndAttributes);

// DeviceIoControl, synchronous (no OVERLAPPED), with a returned-count variable nobody
// reads. Input and output may be one area. True when the call returned non-zero.
bool ControlDevice(DeviceHandle device, std::uint32_t controlCode, const std::uint8_t* input, std::uint32_t inputLength,
                   std::uint8_t* output, std::uint32_t outputLength);

// CloseHandle; its result is not examined.
void CloseDevice(DeviceHandle device);

// How a ScopedHandle owns an opened device.
struct DeviceHandleTraits {
    using Handle = DeviceHandle;
    static constexpr Handle Invalid = InvalidDeviceHandle;
    static void Close(Handle device) { CloseDevice(device); }
};

// SetPriorityClass of GetCurrentProcess(); its result is not examined.
void SetOwnPriorityClass(std::uint32_t priorityClass);

// MessageBoxA with no owner window; returns when the user dismisses the box. user32 is bound
// on first use (support/SystemLibrary.h); where it cannot be, no box is shown.
void ShowMessageBox(const char* text, const char* caption, std::uint32_t type);

// GetVersionExA with a zeroed 148-byte OSVERSIONINFOA: its dwPlatformId, 0 when the call fails.
std::uint32_t ReadPlatformId();

// AcquireSRWLockExclusive and ReleaseSRWLockExclusive of the one process-wide lock that
// guards the drive storage. The lock is not recursive: a second acquisition on the thread
// that holds it never returns.
void LockDriveStorage();
void UnlockDriveStorage();

// GetCurrentThreadId: never 0 for a running thread.
std::uint32_t CurrentThreadId();

}  // namespace vek::platform
