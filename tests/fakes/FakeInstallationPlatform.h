#pragma once

// A scripted stand-in for the installation and account calls (the product id's registry
// value is the scripted registry's, fakes/FakeRegistryPlatform.h). Tests set the answers,
// run a collector, then read what was asked.

#include <cstdint>
#include <string>
#include <vector>

#include "collectors/InstallationPlatform.h"

namespace vek::fake {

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

    bool displayOk = true;
    std::string displayDeviceId;  // copied into the 128-byte field, zero-padded
    std::uint32_t displayIndexAsked = UINT32_MAX;
};

// Fresh answers for each test.
InstallationPlatform& Installation();
void ResetInstallation();

}  // namespace vek::fake
