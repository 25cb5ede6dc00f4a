#include <cpuid.h>

#include "collectors/ProcessorPlatform.h"

namespace vek::platform {

CpuidResult ReadCpuid(std::uint32_t leaf) {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Executed as asked: whether the leaf exists is the caller's decision.
    __cpuid_count(leaf, 0, eax, ebx, ecx, edx);
    return {eax, ebx, ecx, edx};
}

}  // namespace vek::platform
