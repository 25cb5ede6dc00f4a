// The real DLL's account and installation values against what the test reads from Windows
// itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library.h"

namespace vek::wine {
namespace {

std::string UserName() {
    char name[512] = {};
    DWORD size = sizeof name;
    EXPECT_TRUE(GetUserNameA(name, &size));
    return name;
}

TEST(InstallationValuesUnderWine, BindingUserNameIsTheDigestOfTheNameAndItsTerminator) {
    const std::string name = UserName();
    ASSERT_FALSE(name.empty());
    std::vector<std::uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);

    GuardedBuffer buffer(0x5A);
    Function("GetBindingUserName")(buffer.data());
    EXPECT_EQ(Hex(buffer.contents()), Hex(ExpectedBindingDigest(bytes)));
    EXPECT_TRUE(buffer.GuardsIntact(0x5A));
}

TEST(InstallationValuesUnderWine, DisplayUserNameCopiesTheNameAndItsTerminatorOnly) {
    const std::string name = UserName();
    ASSERT_LT(name.size(), 32u);
    for (std::uint8_t fill : {0x00, 0xFF}) {
        GuardedBuffer buffer(fill);
        Function("GetDisplayUserName")(buffer.data());
        const auto contents = buffer.contents();
        EXPECT_EQ(std::string(contents.begin(), contents.begin() + name.size()), name);
        EXPECT_EQ(contents[name.size()], 0);
        for (std::size_t i = name.size() + 1; i < 32; ++i) EXPECT_EQ(contents[i], fill) << i;
        EXPECT_TRUE(buffer.GuardsIntact(fill));
    }
}

TEST(InstallationValuesUnderWine, DisplayComputerNameCopiesTheNameWithoutTerminator) {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    ASSERT_GT(size, 0u);
    for (std::uint8_t fill : {0x00, 0xFF}) {
        GuardedBuffer buffer(fill);
        Function("GetDisplayComputerName")(buffer.data());
        const auto contents = buffer.contents();
        EXPECT_EQ(std::string(contents.begin(), contents.begin() + size), std::string(name, size));
        for (std::size_t i = size; i < 32; ++i) EXPECT_EQ(contents[i], fill) << i;
        EXPECT_TRUE(buffer.GuardsIntact(fill));
    }
}

TEST(InstallationValuesUnderWine, BindingWindowsIsTheDigestOfTheProductIdAndOneZeroByte) {
    // The value as stored, read through another registry function than the library's.
    std::vector<std::uint8_t> bytes(256, 0);
    DWORD size = static_cast<DWORD>(bytes.size());
    const LONG result = RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ProductId",
                                     RRF_RT_ANY | RRF_NOEXPAND | RRF_SUBKEY_WOW6464KEY, nullptr, bytes.data(), &size);
    if (result == ERROR_SUCCESS) {
        bytes.resize(size);
        bytes.push_back(0);
    } else {
        bytes.assign(1, 0);
    }
    RecordProperty("ProductIdBytes", static_cast<int>(bytes.size()));

    GuardedBuffer buffer(0xC3);
    Function("GetBindingWindows")(buffer.data());
    EXPECT_EQ(Hex(buffer.contents()), Hex(ExpectedBindingDigest(bytes)));
    EXPECT_TRUE(buffer.GuardsIntact(0xC3));
}

TEST(InstallationValuesUnderWine, BindingVideoIsTheDigestOfDisplayDeviceZerosId) {
    DISPLAY_DEVICEA device = {};
    device.cb = sizeof device;
    const bool found = EnumDisplayDevicesA(nullptr, 0, &device, 0) && device.DeviceID[0] != 0;

    GuardedBuffer buffer(0x96);
    Function("GetBindingVideo")(buffer.data());
    if (!found) {
        EXPECT_TRUE(buffer.Untouched(0x96));
        return;
    }
    const std::string id(device.DeviceID);
    EXPECT_EQ(Hex(buffer.contents()), Hex(ExpectedBindingDigest(std::vector<std::uint8_t>(id.begin(), id.end()))));
    EXPECT_TRUE(buffer.GuardsIntact(0x96));
}

}  // namespace
}  // namespace vek::wine
