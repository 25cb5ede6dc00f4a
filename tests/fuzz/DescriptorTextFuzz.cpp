// The storage descriptor decoder over a whole reply with any serial number offset, and the
// acceptance of what it decodes, as the descriptor method runs them.

#include <algorithm>
#include <array>

#include "DriveChecks.h"
#include "FuzzInput.h"
#include "drive/DescriptorText.h"
#include "drive/IdentifyRecord.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const auto offset = static_cast<std::int32_t>(input.Le32());
    // Exactly the reply's size on the heap, so that a read past it shows.
    const std::vector<std::uint8_t> reply = input.Bytes(DescriptorReplySize);
    std::vector<std::uint8_t> candidate(DescriptorCandidateSize, 0);

    const auto decoded =
        DecodeDescriptorText(std::span<const std::uint8_t, DescriptorReplySize>(reply.data(), reply.size()), offset,
                             std::span<std::uint8_t, DescriptorCandidateSize>(candidate));
    VEK_FUZZ_CHECK(decoded.data() == candidate.data());
    if (offset <= 0 || offset >= static_cast<std::int32_t>(DescriptorReplySize)) {
        VEK_FUZZ_CHECK(std::all_of(candidate.begin(), candidate.end(), [](std::uint8_t b) { return b == 0; }));
    }

    fuzz::OfferAndCheck(candidate);
    return 0;
}
