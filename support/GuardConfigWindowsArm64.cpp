// The load configuration of the ARM64 Windows files, which carries Control Flow Guard's
// table to the loader.
//
// clang's -mguard=cf checks every indirect call through __guard_check_icall_fptr (the
// mingw-w64 runtime's, a no-op that the loader replaces in a guarded image) and lists the
// valid call targets of each object; lld, told -GUARD:CF, gathers them into a table and
// defines the __guard_* symbols below. The loader finds them in the structure named
// _load_config_used, which the mingw-w64 runtime does not define (lld warns without it).
// The structure is written in assembly: GuardFlags is a 32-bit field that takes the value
// of a symbol, which no C++ constant initialiser can express. Without -GUARD:CF (the test
// programs) lld defines the same symbols as empty.

#include <cstddef>

#include "support/WindowsHeaders.h"

namespace {
using Config = IMAGE_LOAD_CONFIG_DIRECTORY64;
// The layout the assembly below writes, field by field.
static_assert(offsetof(Config, GuardCFCheckFunctionPointer) == 112);
static_assert(offsetof(Config, GuardCFDispatchFunctionPointer) == 120);
static_assert(offsetof(Config, GuardCFFunctionTable) == 128);
static_assert(offsetof(Config, GuardCFFunctionCount) == 136);
static_assert(offsetof(Config, GuardFlags) == 144);
static_assert(offsetof(Config, GuardAddressTakenIatEntryTable) == 160);
static_assert(offsetof(Config, GuardLongJumpTargetTable) == 176);
static_assert(offsetof(Config, GuardLongJumpTargetCount) == 184);
static_assert(sizeof(Config) == 320);
}  // namespace

// The size first, then zeros up to the guard's fields (no lock prefixes, heap settings or
// security cookie: the stack protector keeps its own guard), the guard's fields, and zeros
// to the end (no dispatch pointer: ARM64 code calls the check routine and then the target).
__asm__(R"(
    .section .rdata,"dr"
    .globl _load_config_used
    .p2align 3
_load_config_used:
    .word 320
    .zero 108
    .xword __guard_check_icall_fptr
    .xword 0
    .xword __guard_fids_table
    .xword __guard_fids_count
    .word __guard_flags
    .zero 12
    .xword __guard_iat_table
    .xword __guard_iat_count
    .xword __guard_longjmp_table
    .xword __guard_longjmp_count
    .zero 128
)");
