#pragma once

#include <cstdint>
#include <string>

#include "collectors/ProcessorPlatform.h"
#include "support/AttributeBytes.h"

namespace vek {

using platform::CpuidResult;

// The CPUID registers that the signature reads. Members of a leaf that the processor does
// not offer are never queried and stay zero.
struct CpuidSnapshot {
    std::uint32_t HighestBasicLeaf = 0;  // leaf 0, EAX
    std::uint32_t VendorEbx = 0;         // leaf 0
    std::uint32_t VendorEdx = 0;
    std::uint32_t VendorEcx = 0;
    std::uint32_t VersionEax = 0;  // leaf 1
    std::uint32_t VersionEbx = 0;
    std::uint32_t HighestExtendedLeaf = 0;  // leaf 0x80000000, EAX
    CpuidResult Brand[3] = {};              // leaves 0x80000002 to 0x80000004
    std::uint32_t CacheEcx = 0;             // leaf 0x80000006
};

// Vendor, the seven non-zero version fields, brand and L2 cache description, run together
// with no separator and no terminator. Never fails.
std::string FormatProcessorSignature(const CpuidSnapshot& snapshot);

// The processor signature text, without terminator: from CPUID as above where the processor
// answers it, otherwise the ARM64 signature (collectors/Arm64ProcessorSignature.h).
AttributeBytes CollectProcessorSignature();

}  // namespace vek
