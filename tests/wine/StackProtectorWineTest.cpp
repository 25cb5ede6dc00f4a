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
#include <vector>

#include "support/WindowsHeaders.h"
#include "tools/common/ChildProcess.h"

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

constexpr unsigned long WaitMs = 60000;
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

// Runs this program again with the arguments; the child's exit code.
unsigned long RunCopy(const std::vector<std::string>& arguments) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const vek::tools::ChildRun run = vek::tools::RunChild(path, arguments, {.TimeLimitMs = WaitMs});
    EXPECT_TRUE(run.Ran) << path << ": error " << run.Error << (run.TimedOut ? ", did not end" : "");
    return run.ExitCode;
}

TEST(StackProtector, EndsAProcessWhoseLocalBufferOverflowsBeforeItsFunctionReturns) {
    EXPECT_EQ(RunCopy({"--copy", "8"}), 0u);
    EXPECT_EQ(RunCopy({"--copy", "40"}), static_cast<unsigned long>(STATUS_STACK_BUFFER_OVERRUN));
}

TEST(StackProtector, GivesEachProcessAGuardOfItsOwn) {
    EXPECT_NE(__stack_chk_guard, UnsetGuard);
    // Each child's exit code is its guard's low 31 bits.
    const unsigned long first = RunCopy({"--guard"}), second = RunCopy({"--guard"});
    EXPECT_NE(first, second);
    EXPECT_NE(first, static_cast<unsigned long>(UnsetGuard & 0x7FFFFFFF));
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
