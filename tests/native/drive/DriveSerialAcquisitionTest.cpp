#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DriveTestDevices.h"
#include "drive/DriveSerialAcquisition.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using test::AcceptedSerial;
using test::Bytes;
using test::DescriptorWithSerial;
using test::DrivePath;
using test::IdentifyWithSerial;
using test::ScsiPath;

// Query methods whose results a test scripts; each call is logged by name.
struct ScriptedMethods {
    bool smart = false, miniport = false, descriptor = false, inPlace = false;
    std::vector<bool> legacy;              // one result per call; false beyond them
    int legacyCallThatFillsTheBuffer = 0;  // that call writes byte 0 yet returns false
    std::vector<std::string> calls;
};
ScriptedMethods script;

bool ScriptedSmart() { return script.calls.push_back("Smart"), script.smart; }
bool ScriptedMiniport() { return script.calls.push_back("Miniport"), script.miniport; }
bool ScriptedDescriptor() { return script.calls.push_back("Descriptor"), script.descriptor; }
bool ScriptedInPlace() { return script.calls.push_back("InPlace"), script.inPlace; }
bool ScriptedLegacy() {
    script.calls.push_back("Legacy");
    const std::size_t call = script.calls.size();
    if (static_cast<int>(call) == script.legacyCallThatFillsTheBuffer) DriveSerialBuffer[0] = 'Z';
    return call <= script.legacy.size() && script.legacy[call - 1];
}

constexpr DriveQueryChain Scripted = {ScriptedSmart, ScriptedMiniport, ScriptedDescriptor, ScriptedInPlace,
                                      ScriptedLegacy};

class Acquisition : public test::DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        script = ScriptedMethods();
    }
    void SetPlatformId(std::uint32_t id) { devices().platformId = id; }
};

TEST_F(Acquisition, RunsTheMethodsOfThePlatformFamilyUntilTheFirstSuccess) {
    const std::vector<std::string> nt = {"Smart", "Miniport", "Descriptor", "InPlace"};
    const std::vector<std::string> tenLegacy(10, "Legacy");
    const struct {
        const char* name;
        std::uint32_t platformId;
        bool smart, miniport, descriptor, inPlace;
        std::vector<bool> legacy;
        std::vector<std::string> calls;
    } cases[] = {
        {"NT, SMART succeeds", 2, true, true, true, true, {}, {"Smart"}},
        {"NT, the miniport succeeds", 2, false, true, true, false, {}, {"Smart", "Miniport"}},
        {"NT, the descriptor succeeds", 2, false, false, true, true, {}, {"Smart", "Miniport", "Descriptor"}},
        {"NT, nothing succeeds", 2, false, false, false, false, {true}, nt},
        {"NT, only the last resort succeeds", 2, false, false, false, true, {true}, nt},
        {"not NT, the legacy driver never finds a drive", 1, true, true, true, true, {}, tenLegacy},
        {"not NT, the legacy driver finds one on its third call",
         1,
         true,
         true,
         true,
         true,
         {false, false, true},
         {"Legacy", "Legacy", "Legacy"}},
        {"not NT, the legacy driver finds one at once", 1, false, false, false, false, {true}, {"Legacy"}},
        {"a failed version query", 0, true, true, true, true, {}, tenLegacy},
        {"an unknown platform", 3, true, true, true, true, {}, tenLegacy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script = ScriptedMethods();
        script.smart = c.smart;
        script.miniport = c.miniport;
        script.descriptor = c.descriptor;
        script.inPlace = c.inPlace;
        script.legacy = c.legacy;
        SetPlatformId(c.platformId);

        const auto result = AcquireDriveSerial(Scripted);
        EXPECT_EQ(script.calls, c.calls);
        EXPECT_EQ(result.data(), DriveSerialBuffer);
    }
}

TEST_F(Acquisition, LegacyAttemptsStopOnceTheBufferHoldsAText) {
    SetPlatformId(1);
    script.legacyCallThatFillsTheBuffer = 2;
    AcquireDriveSerial(Scripted);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"Legacy", "Legacy"}));
}

// From here on the real methods run against scripted devices.

std::vector<std::string> Paths(std::string (*path)(int)) {
    std::vector<std::string> paths;
    for (int i = 0; i < 16; ++i) paths.push_back(path(i));
    return paths;
}

TEST_F(Acquisition, NothingAnsweringRunsEachNtMethodOnceInOrder) {
    AcquireDriveSerial();
    std::vector<std::string> expected = Paths(DrivePath);
    for (const auto& path : Paths(ScsiPath)) expected.push_back(path);
    for (int round = 0; round < 2; ++round) {
        for (const auto& path : Paths(DrivePath)) expected.push_back(path);
    }
    EXPECT_EQ(openedPaths(), expected);
    // The two passes over the physical drives that follow the ports: descriptor, then in place.
    ASSERT_EQ(devices().opens.size(), 64u);
    EXPECT_EQ(devices().opens[32].access, 0u);
    EXPECT_EQ(devices().opens[48].shareMode, 7u);
    EXPECT_EQ(DriveSerialBuffer[0], 0);
}

TEST_F(Acquisition, AFirstMethodThatAcceptsNothingEndsTheChainWithAnEmptyBuffer) {
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial(std::string(20, ' '));
    device(DrivePath(0)).descriptor = DescriptorWithSerial("GOODSERIAL");
    device(ScsiPath(0)).miniportIdentify[0] = IdentifyWithSerial("MINIPORT");

    const auto result = AcquireDriveSerial();
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(openedPaths(), Paths(DrivePath));
}

TEST_F(Acquisition, TheDescriptorIsAskedWhenNoDriveAnswersIdentify) {
    device(DrivePath(0)).versionOk = false;
    device(DrivePath(0)).descriptor = DescriptorWithSerial("SN0001XY");
    device(ScsiPath(0));  // a port that opens, whose targets do not answer

    AcquireDriveSerial();
    EXPECT_EQ(AcceptedSerial(), "NS0010YX");
    EXPECT_EQ(devices().opens.size(), 48u);  // the last resort did not run
}

TEST_F(Acquisition, TheLastResortReadsADriveThatHasNoDeviceMap) {
    device(DrivePath(6)).deviceMap = 0;
    device(DrivePath(6)).smartIdentify = IdentifyWithSerial("LASTRESORT");

    AcquireDriveSerial();
    EXPECT_EQ(AcceptedSerial(), "LASTRESORT");
    EXPECT_EQ(devices().opens.size(), 64u);
}

TEST_F(Acquisition, OutsideTheNtFamilyOnlyTheLegacyDriverIsAsked) {
    const struct {
        const char* name;
        std::uint32_t platformId;
        bool driverLoaded;
        int slotFlag;  // the slot whose drive and controller flags are set, or -1
        std::size_t attempts;
        std::string serial;
    } cases[] = {
        {"the driver cannot be opened", 1, false, -1, 10, ""},
        {"a failed version query, the driver cannot be opened", 0, false, -1, 10, ""},
        {"the driver reports no drive", 1, true, -1, 10, ""},
        {"the driver reports slot 1", 1, true, 1, 1, "LEGACY1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetDriveQuery();
        std::memset(DriveSerialBuffer, 0, DriveSerialBufferSize);
        device(DrivePath(0)).smartIdentify = IdentifyWithSerial("NTONLY");
        SetPlatformId(c.platformId);
        if (c.driverLoaded) {
            std::vector<std::uint8_t> report(4108, 0);
            if (c.slotFlag >= 0) {
                report[c.slotFlag / 2] = 1;
                report[4 + c.slotFlag] = 1;
                const auto data = IdentifyWithSerial("LEGACY" + std::to_string(c.slotFlag));
                std::copy(data.begin(), data.end(), report.begin() + 12 + 512 * c.slotFlag);
            }
            device(test::LegacyDriverPath).legacyReport = report;
        }

        AcquireDriveSerial();
        EXPECT_EQ(AcceptedSerial(), c.serial);
        EXPECT_EQ(openedPaths(), std::vector<std::string>(c.attempts, test::LegacyDriverPath));
        EXPECT_EQ(devices().messageBoxes.size(), c.driverLoaded ? 0u : c.attempts);
        EXPECT_EQ(devices().priorityClass, 0x20u);
        EXPECT_TRUE(devices().openHandles.empty());
    }
}

TEST_F(Acquisition, EachAcquisitionQueriesAfreshAndNeverWritesTheLastByte) {
    const std::string longText(999, 'L');  // the longest text a descriptor candidate holds
    const struct {
        const char* name;
        std::optional<fake::IdentifyData> identify;
        std::optional<std::vector<std::uint8_t>> descriptor;
        std::string serial;
    } rounds[] = {
        {"a twelve-character serial", IdentifyWithSerial("ABCDEFGHIJKL"), std::nullopt, "ABCDEFGHIJKL"},
        {"the drive removed", std::nullopt, std::nullopt, ""},
        {"a descriptor text of 999 characters", std::nullopt, DescriptorWithSerial(longText), longText.substr(0, 998)},
        {"a descriptor text too long for its candidate", std::nullopt, DescriptorWithSerial(std::string(1500, 'M')),
         ""},
        {"the short serial again", IdentifyWithSerial("ABCDEFGHIJKL"), std::nullopt, "ABCDEFGHIJKL"},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        fake::ResetDriveQuery();
        if (round.identify) device(DrivePath(1)).smartIdentify = round.identify;
        if (round.descriptor) {
            device(DrivePath(1)).versionOk = false;
            device(DrivePath(1)).descriptor = round.descriptor;
        }
        const auto result = AcquireDriveSerial();
        EXPECT_EQ(AcceptedSerial(), round.serial);
        EXPECT_EQ(result[DriveSerialBufferSize - 1], 0);
    }
}

TEST_F(Acquisition, AnEmptyResultClearsByteZeroAndKeepsTheRestOfTheEarlierText) {
    DriveSerialBuffer[500] = 0x77;
    device(DrivePath(3)).smartIdentify = IdentifyWithSerial("ABCDEFGHIJKL");
    AcquireDriveSerial();
    ASSERT_EQ(AcceptedSerial(), "ABCDEFGHIJKL");

    fake::ResetDriveQuery();
    const auto result = AcquireDriveSerial();
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(result.data()) + 1), "BCDEFGHIJKL");
    EXPECT_EQ(result[500], 0x77);
    EXPECT_EQ(result[DriveSerialBufferSize - 1], 0);
}

TEST(DriveSerialBytes, TakesTheTextBeforeTheFirstZeroByte) {
    std::array<std::uint8_t, DriveSerialBufferSize> drive{};
    drive[0] = 'A';
    drive[1] = 'B';
    drive[2] = 'C';
    drive[5] = 'Z';  // left behind by an older, longer text
    EXPECT_EQ(DriveSerialBytes(drive), Bytes("ABC"));
}

TEST(DriveSerialBytes, IsEmptyForAnEmptyTextOrANonZeroLastByte) {
    std::array<std::uint8_t, DriveSerialBufferSize> drive{};
    EXPECT_TRUE(DriveSerialBytes(drive).empty());

    drive[0] = 'A';
    drive[1] = 'B';
    drive[2] = 'C';
    drive[DriveSerialBufferSize - 1] = 0x01;
    EXPECT_TRUE(DriveSerialBytes(drive).empty());
}

TEST(DriveSerialBytes, TakesAText1023BytesLongWhole) {
    std::array<std::uint8_t, DriveSerialBufferSize> drive;
    drive.fill('7');
    drive.back() = 0;
    EXPECT_EQ(DriveSerialBytes(drive), AttributeBytes(DriveSerialBufferSize - 1, '7'));
}

TEST_F(Acquisition, CollectsUnderTheDriveStorageLockAndReleasesIt) {
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial("SERIAL-1");
    EXPECT_EQ(CollectDriveSerial(), Bytes("SERIAL-1"));
    EXPECT_EQ(devices().lockTaken, 1);
    EXPECT_EQ(devices().lockHeld, 0);
}

// Outside the NT family, with no legacy driver, every attempt shows a message box whose
// modal loop runs the host's code on the same thread; here that code asks for the serial
// every time a box is shown.
TEST_F(Acquisition, ACallFromInsideItsOwnMessageBoxReturnsAtOnceWithNothing) {
    SetPlatformId(1);
    std::memcpy(DriveSerialBuffer, "EARLIER\0", 8);
    struct Reentry {
        AttributeBytes result;
        std::size_t opensBefore, opensAfter;
        bool bufferUnchanged;
    };
    std::vector<Reentry> reentries;
    devices().insideMessageBox = [&] {
        const std::vector<std::uint8_t> before(DriveSerialBuffer, DriveSerialBuffer + DriveSerialBufferSize);
        Reentry r{{1, 2, 3}, devices().opens.size(), 0, false};
        r.result = CollectDriveSerial();
        r.opensAfter = devices().opens.size();
        r.bufferUnchanged = std::equal(before.begin(), before.end(), DriveSerialBuffer);
        reentries.push_back(r);
    };

    EXPECT_TRUE(CollectDriveSerial().empty());
    EXPECT_EQ(devices().lockRetakenByHolder, 0);
    ASSERT_EQ(reentries.size(), 10u);  // one per attempt, and no box of its own
    for (std::size_t i = 0; i < reentries.size(); ++i) {
        SCOPED_TRACE("message box " + std::to_string(i + 1));
        EXPECT_TRUE(reentries[i].result.empty());
        EXPECT_EQ(reentries[i].opensAfter, reentries[i].opensBefore);
        EXPECT_TRUE(reentries[i].bufferUnchanged);
    }
    EXPECT_EQ(devices().messageBoxes.size(), 10u);
    EXPECT_EQ(devices().lockTaken, 1);
    EXPECT_EQ(devices().lockHeld, 0);

    // Once the acquisition is over, the same thread collects again as usual.
    devices().insideMessageBox = nullptr;
    SetPlatformId(platform::PlatformWin32Nt);
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial("AFTERWARDS");
    EXPECT_EQ(CollectDriveSerial(), Bytes("AFTERWARDS"));
    EXPECT_EQ(devices().lockTaken, 2);
}

// Another thread's call waits for the acquisition in progress, even one sitting in a message
// box, and then runs its own.
TEST_F(Acquisition, AnotherThreadWaitsForTheAcquisitionInItsMessageBox) {
    SetPlatformId(1);
    std::vector<std::uint8_t> report(4108, 0);
    report[0] = 1;  // slot 0: drive and controller present
    report[4] = 1;
    const auto data = IdentifyWithSerial("LEGACY0");
    std::copy(data.begin(), data.end(), report.begin() + 12);

    AttributeBytes otherResult;
    std::thread other;
    bool otherWaited = false;
    devices().insideMessageBox = [&] {
        if (other.joinable()) return;
        other = std::thread([&] { otherResult = CollectDriveSerial(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fake::ThreadsWaitingForDriveStorage() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        otherWaited = fake::ThreadsWaitingForDriveStorage() == 1;
        // The user installs the driver before dismissing the box: the next attempt finds it.
        device(test::LegacyDriverPath).legacyReport = report;
    };

    EXPECT_EQ(CollectDriveSerial(), Bytes("LEGACY0"));
    other.join();
    EXPECT_TRUE(otherWaited);
    EXPECT_EQ(otherResult, Bytes("LEGACY0"));
    EXPECT_EQ(devices().lockTaken, 2);
    EXPECT_EQ(devices().lockHeld, 0);
    EXPECT_EQ(devices().messageBoxes.size(), 1u);
}

}  // namespace
}  // namespace vek
