// The stack protector of the Windows files at run time, under Wine: a copy of this program
// that writes past a local buffer ends at its function's return with the stack buffer
// overrun status, before the overwritten return address is used; one that stays inside the
// buffer returns normally; and each process starts with a guard of its own, not the fixed
// value the guard holds before start-up.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/ScopedHandle.h"
#include "support/WindowsHeaders.h"

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

struct ProcessHandleTraits {
    using Handle = HANDLE;
    static constexpr Handle Invalid = nullptr;
    static void Close(Handle handle) { CloseHandle(handle); }
};
using ProcessHandle = vek::ScopedHandle<ProcessHandleTraits>;

constexpr DWORD WaitMs = 60000;
// What the guard holds until start-up sets it (support/StackGuardWindows.cpp).
constexpr std::uintptr_t UnsetGuard = static_cast<std::uintptr_t>(0x2B992DDFA232ULL);

// Copies length bytes into an 8-byte buffer on the stack. Through a volatile pointer the
// optimiser neither knows the buffer's size (and so the loop's bound) nor may drop a store.
__attribute__((noinline)) int CopyIntoBuffer(std::size_t length) {
    char buffer[8];
    volatile char* volatile target = buffer;
    for (std::size_t i = 0; i < length; ++i) target[i] = static_cast<char>('a' + i % 26);
    return target[0];
}

// Runs this program again with the argument; the child's exit code.
DWORD RunChild(const std::string& argument) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string command = "\"";
    command.append(path).append("\" ").append(argument);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        ADD_FAILURE() << "could not start " << command;
        return 0;
    }
    const ProcessHandle process(started.hProcess), thread(started.hThread);
    EXPECT_EQ(WaitForSingleObject(started.hProcess, WaitMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    return code;
}

TEST(StackProtector, EndsAProcessWhoseLocalBufferOverflowsBeforeItsFunctionReturns) {
    EXPECT_EQ(RunChild("--copy 8"), 0u);
    EXPECT_EQ(RunChild("--copy 40"), STATUS_STACK_BUFFER_OVERRUN);
}

TEST(StackProtector, GivesEachProcessAGuardOfItsOwn) {
    EXPECT_NE(__stack_chk_guard, UnsetGuard);
    // Each child's exit code is its guard's low 31 bits.
    const DWORD first = RunChild("--guard"), second = RunChild("--guard");
    EXPECT_NE(first, second);
    EXPECT_NE(first, static_cast<DWORD>(UnsetGuard & 0x7FFFFFFF));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--copy") == 0) {
        CopyIntoBuffer(std::strtoul(argv[2], nullptr, 10));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--guard") == 0) {
        return static_cast<int>(__stack_chk_guard & 0x7FFFFFFF);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
