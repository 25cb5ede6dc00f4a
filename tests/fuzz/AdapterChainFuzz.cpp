// The adapter chain walk over any list buffer in either record layout, links anywhere
// (inside, outside, wrapping, looping), and the packing of what it found.

#include "FuzzInput.h"
#include "collectors/NetworkIdentity.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const platform::AdapterRecordLayout& layout =
        input.Le32() % 2 == 0 ? platform::AdapterLayout32 : platform::AdapterLayout64;
    // The address the links count from: 0 makes every link an offset, which the fuzzer
    // finds easily; any other value tests the arithmetic modulo the width of an address.
    const std::uint64_t base = input.Le32() | (std::uint64_t{input.Le32()} << 32);
    const std::vector<std::uint8_t> buffer = input.Bytes(layout.ListSize);
    const auto entries = ReadAdapterChain(buffer, base, layout);
    VEK_FUZZ_CHECK(!entries.empty() && entries.size() <= MaxAdapterRecords);
    const AttributeBytes words = PackAdapterWords(entries);
    VEK_FUZZ_CHECK(words.size() % 4 == 0 && words.size() <= 4 * MaxAdapterRecords);
    return 0;
}
