#pragma once

// A scripted loader. Tests say which DLLs the system directory holds and which functions
// each exports, whether the loader knows LOAD_LIBRARY_SEARCH_SYSTEM32, then read every load
// and lookup that was asked for.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/SystemLibraryPlatform.h"

namespace vek::fake {

struct SystemLibraryPlatform {
    // Without the flag the loader refuses it as an invalid parameter, as Windows before 8
    // without its update does.
    bool searchFlagKnown = true;
    std::string systemDirectory = "C:\\windows\\system32";
    bool directoryReadable = true;

    // DLLs present in the system directory, and "file!Function" for each function they export.
    std::set<std::string> libraries = {"advapi32.dll"};
    std::set<std::string> functions = {"advapi32.dll!GetUserNameA", "advapi32.dll!RegOpenKeyExA"};

    struct Load {
        std::string fileName;
        std::uint32_t flags;
        bool operator==(const Load&) const = default;
    };
    std::vector<Load> loads;
    std::vector<std::string> lookups;  // "file!Function", in order
};

// Fresh answers for each test.
SystemLibraryPlatform& SystemLibraries();
void ResetSystemLibraries();

// The address the fake hands out for "file!Function": distinct for every function.
platform::SystemFunction FakeAddress(const std::string& qualifiedName);

}  // namespace vek::fake
