#include "fakes/FakeProcessorPlatform.h"

#include <algorithm>
#include <cstring>

#include "fakes/FailurePoints.h"

namespace vek::fake {

namespace {
ProcessorPlatform state;
}  // namespace

ProcessorPlatform& Processor() { return state; }
void ResetProcessor() { state = ProcessorPlatform(); }

}  // namespace vek::fake

namespace vek::platform {

// The instruction cannot fail: no failure point.
CpuidResult ReadCpuid(std::uint32_t leaf) {
    const fake::FakeCall call;
    auto& s = fake::Processor();
    s.asked.push_back(leaf);
    const auto found = s.leaves.find(leaf);
    return found == s.leaves.end() ? s.unscripted : found->second;
}

}  // namespace vek::platform
