#pragma once

// A scripted registry under HKEY_LOCAL_MACHINE: tests give the keys that exist with their
// values (or the answers a value gives in turn), run a collector, then read what was opened
// and queried.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "collectors/RegistryPlatform.h"

namespace vek::fake {

// One registry value as RegQueryValueExA gives it: its type and its bytes.
struct RegistryValue {
    std::uint32_t Type;
    std::vector<std::uint8_t> Data;
};

// One scripted answer to a query: the result, the bytes written (at most the size offered)
// and the size reported.
struct RegistryAnswer {
    long result;
    std::vector<std::uint8_t> written;
    std::uint32_t reportedSize;
};

struct RegistryQuery {
    std::string path;  // of the key queried
    std::string valueName;
    std::uint32_t sizeOffered;
};

struct RegistryPlatform {
    // The keys that exist, by path, each with its stored values: a missing value answers
    // ERROR_FILE_NOT_FOUND, a short buffer ERROR_MORE_DATA with the size needed, as Windows
    // does. Any other key fails to open.
    std::map<std::string, std::map<std::string, RegistryValue>> keys;
    // The answers that the queries of one value of one key (path and value name) get in
    // turn, before its stored value: for a value that changes between two queries, or a
    // result the stored value would not give.
    std::map<std::pair<std::string, std::string>, std::vector<RegistryAnswer>> answers;
    // A query of a value of that name fails with that result.
    std::map<std::string, long> failures;

    std::vector<std::string> opened;     // the path of every open asked for, found or not
    std::vector<std::uint32_t> access;   // the access asked with each
    std::vector<RegistryQuery> queries;  // every query, in order
    int openKeys = 0;                    // opened and not yet closed
    int closedUnknown = 0;               // closes of a key that was not open
};

inline constexpr long ErrorFileNotFound = 2;
inline constexpr long ErrorAccessDenied = 5;

// The 8 bytes of a REG_QWORD, least significant first, and the bytes of a REG_SZ with its
// terminator, as Windows stores them.
RegistryValue Qword(std::uint64_t value);
RegistryValue Text(const std::string& text);

// Fresh answers for each test.
RegistryPlatform& Registry();
void ResetRegistry();

}  // namespace vek::fake
