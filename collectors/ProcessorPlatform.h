#pragma once

// The platform operation behind the processor signature on x86 and x64: the CPUID
// instruction, which the Windows side executes, deciding nothing; native tests link a
// scripted fake instead. ARM64 has none: there the signature comes from the registry key in
// which Windows keeps the first processor's identification register and name, read through
// collectors/RegistryPlatform.h.

#include <cstdint>

namespace vek::platform {

// Whether the processor this is built for answers CPUID; otherwise its signature comes from
// the registry (collectors/Arm64ProcessorSignature.h).
#if defined(__i386__) || defined(__x86_64__)
inline constexpr bool ProcessorHasCpuid = true;
#else
inline constexpr bool ProcessorHasCpuid = false;
#endif

// The four registers that one CPUID query returns.
struct CpuidResult {
    std::uint32_t Eax;
    std::uint32_t Ebx;
    std::uint32_t Ecx;
    std::uint32_t Edx;
};

// CPUID with EAX = leaf and the sub-leaf ECX = 0, on the calling thread. x86 and x64 only.
CpuidResult ReadCpuid(std::uint32_t leaf);

}  // namespace vek::platform
