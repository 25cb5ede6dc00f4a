// The adapter chain walk over any list buffer, links anywhere (inside, outside, wrapping,
// looping), and the packing of what it found.

#include "FuzzInput.h"
#include "collectors/NetworkIdentity.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    // The address the links count from: 0 makes every link an offset, which the fuzzer
    // finds easily; any other value tests the arithmetic modulo 2^32.
    const std::uint32_t base = input.Le32();
    const std::vector<std::uint8_t> buffer = input.Bytes(AdapterListSize);
    const auto entries =
        ReadAdapterChain(std::span<const std::uint8_t, AdapterListSize>(buffer.data(), buffer.size()), base);
    VEK_FUZZ_CHECK(!entries.empty() && entries.size() <= MaxAdapterRecords);
    const AttributeBytes words = PackAdapterWords(entries);
    VEK_FUZZ_CHECK(words.size() % 4 == 0 && words.size() <= 4 * MaxAdapterRecords);
    return 0;
}
