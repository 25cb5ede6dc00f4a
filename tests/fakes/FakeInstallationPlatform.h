#pragma once

// A scripted stand-in for the installation and account calls. Tests set the answers,
// run a collector, then read what was asked.

#include <cstdint>
#include <string>
#include <vector>

#include "collectors/InstallationPlatform.h"

namespace vek::fake {

struct RegistryQuery {
    std::uintptr_t key;
    std::string valueName;
    std::uint32_t sizeOffered;
};

// One scripted answer of RegQueryValueExA: its result, the bytes it writes (at most the
// size offered) and the size it reports back.
struct RegistryAnswer {
    long result;
    std::vector<std::uint8_t> written;
    std::uint32_t reportedSize;
};

struct InstallationPlatform {
    // GetUserNameA and GetComputerNameA: success, the bytes placed in the buffer, the count.
    bool userNameOk = true;
    std::string userNameBytes;
    std::uint32_t userNameCount = 0;
    bool computerNameOk = true;
    std::string computerNameBytes;
    std::uint32_t computerNameCount = 0;
    std::uint32_t userNameCountOffered = 0;
    std::uint32_t computerNameCountOffered = 0;

    platform::OsVersion version{10, 0, 2};

    bool keyOpens = true;
    std::string openedPath;
    std::uint32_t openedAccess = 0;
    int keysOpen = 0;
    std::vector<RegistryAnswer> answers;  // consumed in order; none left means value missing
    std::string valuesPath;               // when set, a key opened at another path holds no value
    std::vector<RegistryQuery> queries;

    bool displayOk = true;
    std::string displayDeviceId;  // copied into the 128-byte field, zero-padded
    std::uint32_t displayIndexAsked = UINT32_MAX;
};

// Fresh answers for each test.
InstallationPlatform& Installation();
void ResetInstallation();

}  // namespace vek::fake
