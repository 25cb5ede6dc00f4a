#include "Library.h"

#include <bcrypt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace vek::wine {

HMODULE Library() {
    static const HMODULE module = LoadLibraryA(VEK_LIBRARY_FILE);
    return module;
}

Export Function(const char* name) {
    const HMODULE module = Library();
    EXPECT_NE(module, nullptr) << VEK_LIBRARY_FILE " did not load";
    if (module == nullptr) return nullptr;
    const auto function = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    EXPECT_NE(function, nullptr) << name << " is not exported";
    return function;
}

std::array<std::uint8_t, 32> StandardSha256(const std::vector<std::uint8_t>& bytes) {
    std::array<std::uint8_t, 32> digest{};
    std::vector<std::uint8_t> input = bytes;
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    if (status < 0) {
        ADD_FAILURE() << "no SHA-256 provider: " << status;
        return digest;
    }
    status = BCryptHash(algorithm, nullptr, 0, input.data(), static_cast<ULONG>(input.size()), digest.data(),
                        static_cast<ULONG>(digest.size()));
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (status < 0) ADD_FAILURE() << "BCryptHash failed: " << status;
    return digest;
}

std::array<std::uint8_t, 32> ExpectedBindingDigest(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() % 64 == 55) {
        ADD_FAILURE() << "no independent reference for a message of " << bytes.size() << " bytes";
        return {};
    }
    return StandardSha256(bytes);
}

bool GuardedBuffer::GuardsIntact(std::uint8_t fill) const {
    return std::all_of(bytes.begin(), bytes.begin() + 16, [&](std::uint8_t b) { return b == fill; }) &&
           std::all_of(bytes.begin() + 48, bytes.end(), [&](std::uint8_t b) { return b == fill; });
}

bool GuardedBuffer::Untouched(std::uint8_t fill) const {
    return std::all_of(bytes.begin(), bytes.end(), [&](std::uint8_t b) { return b == fill; });
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        out += pair;
    }
    return out;
}

std::string Hex(const std::array<std::uint8_t, 32>& bytes) {
    return Hex(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace vek::wine
