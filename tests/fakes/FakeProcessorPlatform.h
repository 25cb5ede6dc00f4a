#pragma once

// A scripted processor: tests set the answer of each CPUID leaf, run the collector, then
// read what was asked. The registry key that describes an ARM64 processor is the scripted
// registry's (fakes/FakeRegistryPlatform.h).

#include <cstdint>
#include <map>
#include <vector>

#include "collectors/ProcessorPlatform.h"

namespace vek::fake {

struct ProcessorPlatform {
    std::map<std::uint32_t, platform::CpuidResult> leaves;
    // What a leaf without a scripted answer returns: never zero, so that a leaf read
    // without need shows in the text.
    platform::CpuidResult unscripted{0x41414141, 0x41414141, 0x41414141, 0x41414141};
    std::vector<std::uint32_t> asked;
};

// Fresh answers for each test.
ProcessorPlatform& Processor();
void ResetProcessor();

}  // namespace vek::fake
