// The IDENTIFY path: the record from a drive's 512 bytes, its serial text and the
// acceptance rule; then the rule alone over a candidate of any length.

#include "DriveChecks.h"
#include "FuzzInput.h"
#include "drive/IdentifyRecord.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> identify = input.Bytes(IdentifyDataSize);
    const IdentifyRecord record =
        IdentifyRecordFromBytes(std::span<const std::uint8_t, IdentifyDataSize>(identify.data(), identify.size()));
    for (std::uint32_t word : record.Words) VEK_FUZZ_CHECK(word <= 0xFFFF);
    fuzz::CheckSerialText(record);

    // What is left of the input, exactly that long on the heap.
    const std::vector<std::uint8_t> candidate = input.Bytes(input.Remaining());
    fuzz::OfferAndCheck(candidate);
    return 0;
}
