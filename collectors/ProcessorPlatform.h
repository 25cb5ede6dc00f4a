#pragma once

// The one platform operation behind the processor signature. The Windows side executes the
// instruction and decides nothing; native tests link a scripted fake instead.

#include <cstdint>

namespace vek::platform {

// The four registers that one CPUID query returns.
struct CpuidResult {
    std::uint32_t Eax;
    std::uint32_t Ebx;
    std::uint32_t Ecx;
    std::uint32_t Edx;
};

// CPUID with EAX = leaf and the sub-leaf ECX = 0, on the calling thread.
CpuidResult ReadCpuid(std::uint32_t leaf);

}  // namespace vek::platform
