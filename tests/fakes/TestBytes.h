#pragma once

// Small conversions shared by the native tests and fakes. Written apart from the product's
// byte-order helpers, so that a fault there cannot hide in the expected values too.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vek::test {

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The four bytes of value at `at`, least significant first, as the platform's records hold it.
inline void PutLittleEndian32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::string Hex(const std::uint8_t* data, std::size_t length) {
    std::string out;
    char pair[3];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", data[i]);
        out += pair;
    }
    return out;
}

template <class Container>
std::string Hex(const Container& bytes) {
    return Hex(bytes.data(), bytes.size());
}

}  // namespace vek::test
