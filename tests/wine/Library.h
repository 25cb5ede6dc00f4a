#pragma once

// Loads the built DLL, as a host does, and gives its exports by name. Also the tests'
// own means to check results: the standard SHA-256 of Windows' CNG provider and buffers
// filled with a known pattern.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ExportTable.h"
#include "support/WindowsHeaders.h"

#include <objbase.h>

namespace vek::wine {

using Export = void(__stdcall*)(unsigned char*);

// The DLL, loaded once per test program and kept loaded.
HMODULE Library();

// The export of this name; the test fails when it is missing.
Export Function(const char* name);

// The standard SHA-256 of the bytes, computed by Windows. The library's digest agrees
// with it for every length whose remainder modulo 64 is not 55.
std::array<std::uint8_t, 32> StandardSha256(const std::vector<std::uint8_t>& bytes);

// The digest a binding export must write for these bytes.
std::array<std::uint8_t, 32> ExpectedBindingDigest(const std::vector<std::uint8_t>& bytes);

// A 32-byte caller buffer inside guard bytes, all set to one pattern.
struct GuardedBuffer {
    std::array<std::uint8_t, 16 + 32 + 16> bytes;
    explicit GuardedBuffer(std::uint8_t fill) { bytes.fill(fill); }
    unsigned char* data() { return bytes.data() + 16; }
    std::vector<std::uint8_t> contents() const {
        return std::vector<std::uint8_t>(bytes.begin() + 16, bytes.begin() + 48);
    }
    bool GuardsIntact(std::uint8_t fill) const;
    bool Untouched(std::uint8_t fill) const;
};

std::string Hex(const std::vector<std::uint8_t>& bytes);
std::string Hex(const std::array<std::uint8_t, 32>& bytes);

}  // namespace vek::wine
