#pragma once

// Reads a fuzzer's input as a sequence of fields; past its end every field reads zero, so
// that any input, the empty one included, describes one complete case.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vek::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    std::uint32_t Le32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{Byte()} << (8 * i);
        return value;
    }

    // The next n bytes, zero beyond the input's end.
    std::vector<std::uint8_t> Bytes(std::size_t n) {
        std::vector<std::uint8_t> bytes(n, 0);
        const std::size_t available = std::min(n, Remaining());
        std::copy(data_ + at_, data_ + at_ + available, bytes.begin());
        at_ += available;
        return bytes;
    }

    std::size_t Remaining() const { return size_ - at_; }
    bool Empty() const { return at_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A property the target holds for every input; its failure is a finding like a crash.
#define VEK_FUZZ_CHECK(condition)                                                              \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

}  // namespace vek::fuzz
