// The stack protector's guard value and its failure routine for the Windows files.
//
// GCC's -fstack-protector-strong puts a copy of __stack_chk_guard below the locals of every
// function with an array or an address-taken local and calls __stack_chk_fail when the copy
// has changed on return. mingw's GCC leaves both to libssp, whose start-up draws the guard
// from CryptGenRandom and so would add advapi32 to the library's load-time imports; these
// definitions use KERNEL32 alone. This file is built without the protector: the constructor
// below changes the guard while its own frame is live.

#include <intrin.h>

#include <cstdint>

#include "support/WindowsHeaders.h"

// A fixed value until the constructor runs: functions that run before it (none of the
// project's do) still compare against something that is not zero.
extern "C" {
std::uintptr_t __stack_chk_guard = static_cast<std::uintptr_t>(0x2B992DDFA232ULL);
}

namespace {

// What the MSVC runtime mixes into its security cookie: the time, the process and thread
// ids, the tick count and the performance counter, here with the time stamp counter and an
// address on the stack, which address-space randomisation moves from run to run.
std::uintptr_t GuardValue() {
    FILETIME time{};
    GetSystemTimeAsFileTime(&time);
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    std::uint64_t mixed = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) ^ time.dwLowDateTime;
    mixed ^= static_cast<std::uint64_t>(GetCurrentProcessId()) << 16;
    mixed ^= static_cast<std::uint64_t>(GetCurrentThreadId()) << 40;
    mixed ^= GetTickCount();
    mixed ^= static_cast<std::uint64_t>(counter.QuadPart) * 0x9E3779B97F4A7C15ULL;
#if defined(__i386__) || defined(__x86_64__)
    mixed ^= __rdtsc() << 24;
#endif
    mixed ^= reinterpret_cast<std::uintptr_t>(&time);
    std::uintptr_t value = static_cast<std::uintptr_t>(mixed ^ (mixed >> 32));
    return value != 0 ? value : __stack_chk_guard;
}

// Before every other constructor, so that no protected function of the project has a frame
// open when the guard changes.
__attribute__((constructor(101))) void SetStackGuard() { __stack_chk_guard = GuardValue(); }

}  // namespace

// The stack is no longer to be trusted: end the process at once, without unwinding or
// running anything of the process's own. Windows 8 and later take the fail-fast interrupt
// and report the process as a stack buffer overrun; older ones end it here.
extern "C" [[noreturn]] void __stack_chk_fail() {
    if (IsProcessorFeaturePresent(PF_FASTFAIL_AVAILABLE)) {
#if defined(__i386__) || defined(__x86_64__)
        __asm__ volatile("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE));
#elif defined(__aarch64__)
        register unsigned long long code __asm__("x0") = FAST_FAIL_STACK_COOKIE_CHECK_FAILURE;
        __asm__ volatile("brk #0xF003" : : "r"(code));
#endif
    }
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_unreachable();
}
