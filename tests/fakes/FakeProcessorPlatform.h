#pragma once

// A scripted processor: tests set the answer of each CPUID leaf, or the values of the
// registry key that describes an ARM64 processor, run the collector, then read what was
// asked.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "collectors/ProcessorPlatform.h"

namespace vek::fake {

// One registry value as RegQueryValueExA gives it: its type and its bytes.
struct RegistryValue {
    std::uint32_t Type;
    std::vector<std::uint8_t> Data;
};

struct ProcessorPlatform {
    std::map<std::uint32_t, platform::CpuidResult> leaves;
    // What a leaf without a scripted answer returns: never zero, so that a leaf read
    // without need shows in the text.
    platform::CpuidResult unscripted{0x41414141, 0x41414141, 0x41414141, 0x41414141};
    std::vector<std::uint32_t> asked;

    // The registry: the one key that exists and its values; a missing value answers
    // ERROR_FILE_NOT_FOUND, a short buffer ERROR_MORE_DATA with the size needed, as Windows
    // does. A query that fails for another reason can be scripted by value name.
    std::string keyPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
    std::map<std::string, RegistryValue> values;
    std::map<std::string, long> failures;
    std::vector<std::string> opened;     // the path of every open asked for, found or not
    std::vector<std::uint32_t> access;   // the access asked with each
    std::vector<std::string> queried;    // every value name queried, in order
    std::vector<std::uint32_t> offered;  // the buffer size offered with each query
    int openKeys = 0;                    // opened and not yet closed
    int closedUnknown = 0;               // closes of a key that was not open
};

inline constexpr long ErrorFileNotFound = 2;

// The 8 bytes of a REG_QWORD, least significant first, and the bytes of a REG_SZ with its
// terminator, as Windows stores them.
RegistryValue Qword(std::uint64_t value);
RegistryValue Text(const std::string& text);

// Fresh answers for each test.
ProcessorPlatform& Processor();
void ResetProcessor();

}  // namespace vek::fake
