#include "collectors/InstallationValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "boundary/ExportCall.h"
#include "fakes/FakeInstallationPlatform.h"
#include "fakes/FakeRegistryPlatform.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using test::Bytes;

constexpr long ErrorMoreData = 234;
using fake::ErrorAccessDenied;

constexpr const char* NtKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* OldKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Both keys of the product id exist; the NT key's value gives the answers scripted.
void ResetMachine() {
    fake::ResetInstallation();
    fake::ResetRegistry();
    fake::Registry().keys[NtKey] = {};
    fake::Registry().keys[OldKey] = {};
}

void ScriptProductId(std::vector<fake::RegistryAnswer> answers) {
    fake::Registry().answers[{NtKey, "ProductId"}] = std::move(answers);
}

class InstallationValues : public ::testing::Test {
protected:
    void SetUp() override { ResetMachine(); }
    void TearDown() override { EXPECT_EQ(fake::Registry().openKeys, 0) << "a registry key was left open"; }
    fake::InstallationPlatform& platform() { return fake::Installation(); }
    fake::RegistryPlatform& registry() { return fake::Registry(); }
};

TEST(ProductIdKeyPath, ChoosesTheKeyByVersion) {
    const char* const old = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    const char* const nt = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    const struct {
        std::uint32_t major, minor;
        const char* path;
    } cases[] = {
        {0, 0, old}, {4, 0, old}, {4, 10, old}, {5, 0, old}, {5, 1, nt},
        {5, 2, nt},  {6, 0, nt},  {6, 3, nt},   {10, 0, nt}, {0xFFFFFFFF, 0, nt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        EXPECT_STREQ(ProductIdKeyPath(c.major, c.minor), c.path);
    }
}

TEST_F(InstallationValues, UserNameKeepsItsTerminator) {
    platform().userNameBytes = std::string("ab\0", 3);
    platform().userNameCount = 3;
    EXPECT_EQ(CollectUserName(), Bytes(std::string("ab\0", 3)));
    EXPECT_EQ(platform().userNameCountOffered, 256u);
}

TEST_F(InstallationValues, UserNameIsEmptyWhenTheCallFails) {
    platform().userNameOk = false;
    EXPECT_TRUE(CollectUserName().empty());
}

TEST_F(InstallationValues, ComputerNameHasNoTerminator) {
    platform().computerNameBytes = std::string("HOST1\0", 6);
    platform().computerNameCount = 5;
    EXPECT_EQ(CollectComputerName(), Bytes("HOST1"));
    EXPECT_EQ(platform().computerNameCountOffered, 256u);

    platform().computerNameOk = false;
    EXPECT_TRUE(CollectComputerName().empty());
}

TEST_F(InstallationValues, ACountBeyondTheBufferIsCutToIt) {
    platform().userNameBytes = std::string(256, 'n');
    platform().userNameCount = 4000;
    EXPECT_EQ(CollectUserName().size(), 256u);
}

TEST_F(InstallationValues, ProductIdTakesTheSecondQueryAndOneExtraZeroByte) {
    const std::string id = "00330-80000-00000-AA123";  // 23 characters
    std::vector<std::uint8_t> stored = Bytes(id);
    stored.push_back(0);
    ScriptProductId({{ErrorMoreData, {}, 24}, {0, stored, 24}});

    std::vector<std::uint8_t> expected = stored;
    expected.push_back(0);
    EXPECT_EQ(CollectProductId(), expected);

    ASSERT_EQ(registry().queries.size(), 2u);
    EXPECT_EQ(registry().queries[0].valueName, "ProductId");
    EXPECT_EQ(registry().queries[0].sizeOffered, 1u);
    EXPECT_EQ(registry().queries[1].sizeOffered, 24u) << "the last byte is never offered";
    EXPECT_EQ(registry().opened, std::vector<std::string>{NtKey});
    EXPECT_EQ(registry().access, std::vector<std::uint32_t>{0x101u});
}

TEST_F(InstallationValues, ProductIdKeepsItsLengthWhenTheSecondQueryWritesLess) {
    ScriptProductId({{ErrorMoreData, {}, 6}, {0, Bytes("ab"), 2}});
    EXPECT_EQ(CollectProductId(), (std::vector<std::uint8_t>{'a', 'b', 0, 0, 0, 0, 0}));

    ResetMachine();
    ScriptProductId({{ErrorMoreData, {}, 4}, {ErrorAccessDenied, {}, 4}});
    EXPECT_EQ(CollectProductId(), std::vector<std::uint8_t>(5, 0));
}

TEST_F(InstallationValues, ProductIdFallsBackToOneByte) {
    const struct {
        const char* name;
        bool keyOpens;
        std::vector<fake::RegistryAnswer> answers;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"value missing", true, {}, {0}},
        {"key cannot be opened", false, {{0, {'X'}, 1}}, {0}},
        {"access denied", true, {{ErrorAccessDenied, {}, 0}}, {0}},
        {"one-byte value", true, {{0, {'Q'}, 1}}, {'Q'}},
        {"empty value", true, {{0, {}, 0}}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMachine();
        if (!c.keyOpens) registry().keys.clear();
        ScriptProductId(c.answers);
        EXPECT_EQ(CollectProductId(), c.expected);
        EXPECT_LE(registry().queries.size(), 1u);
        EXPECT_EQ(registry().openKeys, 0);
    }
}

// A value whose reported size leaves no room for the extra zero byte cannot be held: the
// export writes nothing and the key is closed all the same (the fixture checks it).
TEST_F(InstallationValues, AProductIdOfAHugeReportedSizeLeavesTheBufferUntouched) {
    ScriptProductId({{ErrorMoreData, {}, UINT32_MAX}});
    std::uint8_t buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), 0xA5);
    RunBindingExport(buffer, CollectProductId);
    EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](std::uint8_t b) { return b == 0xA5; }));
    EXPECT_EQ(registry().queries.size(), 1u);  // no second query into an area it could not have
}

TEST_F(InstallationValues, ProductIdUsesTheOldKeyWhenTheVersionQueryFails) {
    platform().version = {0, 0, 0};
    CollectProductId();
    EXPECT_EQ(registry().opened, std::vector<std::string>{OldKey});
}

TEST_F(InstallationValues, DisplayAdapterIdOfDeviceZero) {
    platform().displayDeviceId = "PCI\\VEN_1234&DEV_1111&SUBSYS_11001AF4&REV_02";
    EXPECT_EQ(CollectDisplayAdapterId(), Bytes(platform().displayDeviceId));
    EXPECT_EQ(platform().displayIndexAsked, 0u);
}

TEST_F(InstallationValues, DisplayAdapterIdIsEmptyWhenMissingOrEmpty) {
    platform().displayDeviceId = "";
    EXPECT_TRUE(CollectDisplayAdapterId().empty());
    platform().displayOk = false;
    platform().displayDeviceId = "PCI\\X";
    EXPECT_TRUE(CollectDisplayAdapterId().empty());
}

}  // namespace
}  // namespace vek
