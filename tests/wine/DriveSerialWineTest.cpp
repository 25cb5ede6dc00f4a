// The real DLL's drive serial export under Wine. Wine answers no drive's IDENTIFY or serial
// number request, which the test establishes with its own device calls first; the whole NT
// chain must then run to its end and leave the caller's buffer as it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Library.h"
#include "PlatformId.h"

#include <winioctl.h>

namespace vek::wine {
namespace {

constexpr DWORD CallTimeoutMs = 120000;  // a chain that has not returned by then hangs

std::string DevicePath(const char* format, int index) {
    char path[64];
    std::snprintf(path, sizeof path, format, index);
    return path;
}

// What the chain's devices give under this Wine, asked directly: the number of physical
// drives that answer SMART_GET_VERSION, of SCSI ports that open, and of storage descriptors
// that carry a serial number offset.
struct DeviceFacts {
    int smartDrives = 0;
    int scsiPorts = 0;
    int descriptorSerials = 0;
};

DeviceFacts AskDevicesDirectly() {
    DeviceFacts facts;
    for (int i = 0; i < 16; ++i) {
        const std::string drive = DevicePath("\\\\.\\PhysicalDrive%d", i);
        HANDLE h =
            CreateFileA(drive.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            GETVERSIONINPARAMS version = {};
            DWORD returned = 0;
            if (DeviceIoControl(h, SMART_GET_VERSION, nullptr, 0, &version, sizeof version, &returned, nullptr)) {
                ++facts.smartDrives;
            }
            CloseHandle(h);
        }
        h = CreateFileA(drive.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            STORAGE_PROPERTY_QUERY query = {};
            query.PropertyId = StorageDeviceProperty;
            query.QueryType = PropertyStandardQuery;
            std::vector<BYTE> reply(10000, 0);
            DWORD returned = 0;
            if (DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, reply.data(),
                                static_cast<DWORD>(reply.size()), &returned, nullptr) &&
                reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(reply.data())->SerialNumberOffset != 0) {
                ++facts.descriptorSerials;
            }
            CloseHandle(h);
        }
        const std::string port = DevicePath("\\\\.\\Scsi%d:", i);
        h = CreateFileA(port.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ++facts.scsiPorts;
            CloseHandle(h);
        }
    }
    return facts;
}

// Threads that each call GetBindingHardDrive a few times into their own buffer, all let go
// at the same moment.
struct Caller {
    HANDLE start;
    Export function;
    std::uint8_t fill;
    std::vector<std::vector<std::uint8_t>> results;
    bool guardsIntact = true;
};

DWORD WINAPI CallRepeatedly(LPVOID parameter) {
    auto* caller = static_cast<Caller*>(parameter);
    WaitForSingleObject(caller->start, INFINITE);
    for (int i = 0; i < 4; ++i) {
        GuardedBuffer buffer(caller->fill);
        caller->function(buffer.data());
        caller->results.push_back(buffer.contents());
        caller->guardsIntact = caller->guardsIntact && buffer.GuardsIntact(caller->fill);
    }
    return 0;
}

class DriveSerialUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        // The chain this test expects is the NT family's, over devices that yield nothing.
        ASSERT_EQ(PlatformId(), static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
        const DeviceFacts facts = AskDevicesDirectly();
        ASSERT_EQ(facts.smartDrives, 0) << "this Wine answers SMART requests";
        ASSERT_EQ(facts.scsiPorts, 0) << "this Wine has SCSI ports";
        ASSERT_EQ(facts.descriptorSerials, 0) << "this Wine reports a serial number in a descriptor";
        function = Function("GetBindingHardDrive");
        ASSERT_NE(function, nullptr);
    }
    Export function = nullptr;
};

// Runs the callers on their own threads, lets them go together and waits for them all.
// Callers that have not returned by the timeout are left behind, never freed under them.
bool RunCallers(std::vector<Caller>* callers) {
    const HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<HANDLE> threads;
    for (Caller& caller : *callers) {
        caller.start = start;
        threads.push_back(CreateThread(nullptr, 0, CallRepeatedly, &caller, 0, nullptr));
        if (threads.back() == nullptr) {
            ADD_FAILURE() << "CreateThread failed";
            threads.pop_back();
            break;
        }
    }
    SetEvent(start);
    const DWORD waited =
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, CallTimeoutMs);
    const bool returned = threads.size() == callers->size() && waited < WAIT_OBJECT_0 + threads.size();
    if (returned) {
        for (HANDLE thread : threads) CloseHandle(thread);
        CloseHandle(start);
    }
    return returned;
}

TEST_F(DriveSerialUnderWine, TheNtChainRunsToItsEndAndLeavesTheBufferUntouched) {
    // The legacy method would leave the process in the normal class; the NT chain does not
    // touch the class at all.
    const HANDLE process = GetCurrentProcess();
    ASSERT_TRUE(SetPriorityClass(process, HIGH_PRIORITY_CLASS));
    ASSERT_EQ(GetPriorityClass(process), static_cast<DWORD>(HIGH_PRIORITY_CLASS));

    auto* callers = new std::vector<Caller>(1, Caller{nullptr, function, 0xA5, {}, true});
    ASSERT_TRUE(RunCallers(callers)) << "GetBindingHardDrive did not return";
    const Caller& caller = callers->front();
    ASSERT_EQ(caller.results.size(), 4u);
    for (const auto& result : caller.results) EXPECT_EQ(Hex(result), Hex(std::vector<std::uint8_t>(32, 0xA5)));
    EXPECT_TRUE(caller.guardsIntact);
    EXPECT_EQ(GetPriorityClass(process), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    SetPriorityClass(process, NORMAL_PRIORITY_CLASS);
    delete callers;
}

TEST_F(DriveSerialUnderWine, CallsFromSeveralThreadsAtOnceAllSeeTheSameResult) {
    GuardedBuffer reference(0x3C);
    function(reference.data());

    auto* callers = new std::vector<Caller>(8, Caller{nullptr, function, 0x3C, {}, true});
    ASSERT_TRUE(RunCallers(callers)) << "a thread's GetBindingHardDrive did not return";
    for (std::size_t t = 0; t < callers->size(); ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        const Caller& caller = (*callers)[t];
        ASSERT_EQ(caller.results.size(), 4u);
        for (const auto& result : caller.results) EXPECT_EQ(Hex(result), Hex(reference.contents()));
        EXPECT_TRUE(caller.guardsIntact);
    }
    delete callers;
}

}  // namespace
}  // namespace vek::wine
