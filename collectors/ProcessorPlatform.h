#pragma once

// The platform operations behind the processor signature: on x86 and x64 the CPUID
// instruction, on ARM64, which has none, the registry key in which Windows keeps the first
// processor's identification register and names. The Windows side executes the instruction
// or passes each call straight through to the Windows function named beside it, and decides
// nothing; native tests link a scripted fake instead.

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

// advapi32 is bound on first use (support/SystemLibrary.h). Where it cannot be bound the
// calls below do nothing and fail: NoProcessorKey or ERROR_PROC_NOT_FOUND (127).
using ProcessorKey = std::uintptr_t;  // 0: no key
inline constexpr ProcessorKey NoProcessorKey = 0;

// The Windows values the collector passes or compares; the Windows side checks them against
// the SDK.
inline constexpr std::uint32_t ProcessorKeyAccess = 0x0001;  // KEY_QUERY_VALUE
inline constexpr long ProcessorValueFound = 0;               // ERROR_SUCCESS
inline constexpr long ProcessorValueMoreData = 234;          // ERROR_MORE_DATA
inline constexpr std::uint32_t RegistryText = 1;             // REG_SZ
inline constexpr std::uint32_t RegistryQword = 11;           // REG_QWORD

// RegOpenKeyExA under HKEY_LOCAL_MACHINE with options 0 and the given access; NoProcessorKey
// when it fails.
ProcessorKey OpenProcessorKey(const char* path, std::uint32_t access);

// RegQueryValueExA with no reserved argument: returns the Windows error code and sets type
// and size as the call does (size to what the value needs when it does not fit).
long QueryProcessorValue(ProcessorKey key, const char* valueName, std::uint32_t* type, std::uint8_t* data,
                         std::uint32_t* size);

// RegCloseKey; its result is not examined.
void CloseProcessorKey(ProcessorKey key);

// How a ScopedHandle owns the opened key.
struct ProcessorKeyTraits {
    using Handle = ProcessorKey;
    static constexpr Handle Invalid = NoProcessorKey;
    static void Close(Handle key) { CloseProcessorKey(key); }
};

}  // namespace vek::platform
