// The processor signature from any CPUID answers, through the scripted processor: a leaf
// beyond what leaf 0 and leaf 0x80000000 report must never be asked.

#include "FuzzInput.h"
#include "collectors/ProcessorSignature.h"
#include "fakes/FakeProcessorPlatform.h"

using namespace vek;

namespace {
constexpr std::uint32_t Leaves[] = {0, 1, 0x80000000, 0x80000002, 0x80000003, 0x80000004, 0x80000006};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    fake::ResetProcessor();
    auto& processor = fake::Processor();
    for (std::uint32_t leaf : Leaves) {
        platform::CpuidResult answer{input.Le32(), input.Le32(), input.Le32(), input.Le32()};
        processor.leaves[leaf] = answer;
    }
    const std::uint32_t highestBasic = processor.leaves[0].Eax;
    const std::uint32_t highestExtended = processor.leaves[0x80000000].Eax;

    CollectProcessorSignature();
    for (std::uint32_t leaf : processor.asked) {
        if (leaf == 0 || leaf == 0x80000000) continue;  // where the highest leaves are read
        VEK_FUZZ_CHECK(leaf < 0x80000000 ? leaf <= highestBasic : leaf <= highestExtended);
        VEK_FUZZ_CHECK(processor.leaves.count(leaf) == 1);
    }
    return 0;
}
