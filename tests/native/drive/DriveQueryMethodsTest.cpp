#include "drive/DescriptorQuery.h"
#include "drive/IdentifyQueries.h"
#include "drive/LegacyDriverQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriveTestDevices.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using test::DescriptorWithSerial;
using test::DrivePath;
using test::IdentifyWithSerial;
using test::PutLittleEndian32;
using test::ScsiPath;
using test::WithSerialOffset;

constexpr std::uint32_t ReadWrite = 0xC0000000;  // GENERIC_READ | GENERIC_WRITE
constexpr std::uint32_t ShareReadWrite = 0x3;
constexpr std::uint32_t ShareAll = 0x7;  // and FILE_SHARE_DELETE
constexpr std::uint32_t OpenExisting = 3;
constexpr std::uint32_t SmartGetVersion = 0x74080;
constexpr std::uint32_t SmartReceiveDriveData = 0x7C088;
constexpr std::uint32_t ScsiMiniport = 0x4D008;
constexpr std::uint32_t StorageQueryProperty = 0x2D1400;

using QueryMethods = test::DriveTest;

TEST_F(QueryMethods, EachOpensItsSixteenDevicesInAscendingOrderWithItsRights) {
    const struct {
        const char* name;
        bool (*method)();
        std::string (*path)(int);
        std::uint32_t access, shareMode;
    } cases[] = {
        {"QuerySmartIdentify", QuerySmartIdentify, DrivePath, ReadWrite, ShareReadWrite},
        {"QueryScsiMiniportIdentify", QueryScsiMiniportIdentify, ScsiPath, ReadWrite, ShareReadWrite},
        {"QueryStorageDeviceDescriptor", QueryStorageDeviceDescriptor, DrivePath, 0, ShareReadWrite},
        {"QuerySmartIdentifyInPlace", QuerySmartIdentifyInPlace, DrivePath, ReadWrite, ShareAll},
    };
    for (const auto& c : cases) {
        // Once with no devices at all, once with sixteen that open but answer nothing.
        for (const bool present : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (present ? ", silent devices" : ", no devices"));
            fake::ResetDriveQuery();
            if (present) {
                for (int i = 0; i < 16; ++i) device(c.path(i)).versionOk = false;
            }
            EXPECT_FALSE(c.method());
            ASSERT_EQ(devices().opens.size(), 16u);
            for (int i = 0; i < 16; ++i) {
                const fake::OpenCall& open = devices().opens[i];
                EXPECT_EQ(open.path, c.path(i));
                EXPECT_EQ(open.access, c.access);
                EXPECT_EQ(open.shareMode, c.shareMode);
                EXPECT_EQ(open.disposition, OpenExisting);
                EXPECT_EQ(open.flags, 0u);
            }
            EXPECT_EQ(devices().controls.empty(), !present);
            EXPECT_TRUE(devices().openHandles.empty());
            EXPECT_EQ(test::AcceptedSerial(), "");
        }
    }
}

TEST_F(QueryMethods, AnIdentifyMethodSucceedsEvenWhenTheSerialIsRejected) {
    const std::string spaces(20, ' ');
    const struct {
        const char* name;
        bool (*method)();
        std::string path;
        void (*script)(fake::Device&, const fake::IdentifyData&);
    } cases[] = {
        {"QuerySmartIdentify", QuerySmartIdentify, DrivePath(0),
         [](fake::Device& d, const fake::IdentifyData& data) { d.smartIdentify = data; }},
        {"QueryScsiMiniportIdentify", QueryScsiMiniportIdentify, ScsiPath(0),
         [](fake::Device& d, const fake::IdentifyData& data) { d.miniportIdentify[0] = data; }},
        {"QuerySmartIdentifyInPlace", QuerySmartIdentifyInPlace, DrivePath(0),
         [](fake::Device& d, const fake::IdentifyData& data) { d.smartIdentify = data; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetDriveQuery();
        c.script(device(c.path), IdentifyWithSerial(spaces));
        EXPECT_TRUE(c.method());
        EXPECT_EQ(DriveSerialBuffer[0], 0);
    }
}

TEST_F(QueryMethods, SmartIdentifySendsTheVersionRequestThenTheRequestBuiltForEachDrive) {
    const struct {
        int drive;
        std::uint8_t deviceMap;
        std::uint8_t driveHead, command;
    } cases[] = {
        {0, 0x01, 0xA0, 0xEC},
        {1, 0x22, 0xB0, 0xA1},  // bit 5 of the map: a packet device
        {5, 0xFF, 0xB0, 0xEC},  // bit 9 lies beyond the map
    };
    for (const auto& c : cases) {
        device(DrivePath(c.drive)).deviceMap = c.deviceMap;
        device(DrivePath(c.drive)).smartIdentify = IdentifyWithSerial(" ");
    }
    EXPECT_TRUE(QuerySmartIdentify());

    std::uintptr_t replyArea = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("drive " + std::to_string(c.drive));
        const auto calls = fake::ControlsTo(DrivePath(c.drive));
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].code, SmartGetVersion);
        EXPECT_EQ(calls[0].inputLength, 0u);
        EXPECT_EQ(calls[0].outputLength, 24u);

        std::vector<std::uint8_t> request(32, 0);
        PutLittleEndian32(request.data(), 512);  // cBufferSize
        request[5] = 1;                          // bSectorCountReg
        request[9] = c.driveHead;
        request[10] = c.command;
        request[12] = static_cast<std::uint8_t>(c.drive);
        EXPECT_EQ(calls[1].code, SmartReceiveDriveData);
        EXPECT_EQ(calls[1].inputLength, 32u);
        EXPECT_EQ(test::Hex(calls[1].input), test::Hex(request));
        EXPECT_EQ(calls[1].outputLength, 528u);
        EXPECT_FALSE(calls[1].inputIsOutput);
        EXPECT_TRUE(calls[1].outputZeroBefore);
        // One reply area for the whole process.
        if (replyArea == 0) replyArea = calls[1].outputAddress;
        EXPECT_EQ(calls[1].outputAddress, replyArea);
    }

    fake::ResetDriveQuery();
    device(DrivePath(3)).smartIdentify = IdentifyWithSerial("X");
    EXPECT_TRUE(QuerySmartIdentify());
    ASSERT_EQ(fake::ControlsTo(DrivePath(3)).size(), 2u);
    EXPECT_EQ(fake::ControlsTo(DrivePath(3))[1].outputAddress, replyArea);
}

TEST_F(QueryMethods, SmartIdentifySkipsDrivesWithoutADeviceMapOrACompletedRequest) {
    device(DrivePath(0)).versionOk = false;  // the map stays zero
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial("VERSIONFAILS");
    device(DrivePath(1)).deviceMap = 0;
    device(DrivePath(1)).smartIdentify = IdentifyWithSerial("NOMAP");
    device(DrivePath(2));  // answers the version request only

    EXPECT_FALSE(QuerySmartIdentify());
    EXPECT_EQ(fake::ControlsTo(DrivePath(0)).size(), 1u);
    EXPECT_EQ(fake::ControlsTo(DrivePath(1)).size(), 1u);
    EXPECT_EQ(fake::ControlsTo(DrivePath(2)).size(), 2u);
    EXPECT_EQ(test::AcceptedSerial(), "");

    device(DrivePath(9)).smartIdentify = IdentifyWithSerial("NINE");
    EXPECT_TRUE(QuerySmartIdentify());
    EXPECT_EQ(test::AcceptedSerial(), "NINE");
}

// A failed version request must not leave an earlier drive's device map in place.
TEST_F(QueryMethods, SmartIdentifyTakesNoDeviceMapFromAnEarlierDrive) {
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial(std::string(20, ' '));
    device(DrivePath(1)).versionOk = false;
    device(DrivePath(1)).smartIdentify = IdentifyWithSerial("NOVERSION");

    EXPECT_TRUE(QuerySmartIdentify());
    EXPECT_EQ(fake::ControlsTo(DrivePath(1)).size(), 1u);
    EXPECT_EQ(test::AcceptedSerial(), "");
}

TEST_F(QueryMethods, TheLowestDriveWithAnAcceptableSerialWinsAndLaterDrivesAreStillAsked) {
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial(std::string(20, ' '));
    device(DrivePath(2)).smartIdentify = IdentifyWithSerial("S2-FIRST");
    device(DrivePath(7)).smartIdentify = IdentifyWithSerial("S7-SECOND");
    device(DrivePath(15)).smartIdentify = IdentifyWithSerial("S15-LAST");

    EXPECT_TRUE(QuerySmartIdentify());
    EXPECT_EQ(test::AcceptedSerial(), "S2-FIRST");
    EXPECT_EQ(fake::ControlsTo(DrivePath(7)).size(), 2u);
    EXPECT_EQ(fake::ControlsTo(DrivePath(15)).size(), 2u);
    EXPECT_EQ(devices().opens.size(), 16u);
}

TEST_F(QueryMethods, MiniportSendsTheIdentifyAreaToTargetZeroThenOneOfEachPort) {
    device(ScsiPath(2)).miniportIdentify = {IdentifyWithSerial("T0SERIAL"), IdentifyWithSerial("T1SERIAL")};

    EXPECT_TRUE(QueryScsiMiniportIdentify());
    EXPECT_EQ(test::AcceptedSerial(), "T0SERIAL");
    const auto calls = fake::ControlsTo(ScsiPath(2));
    ASSERT_EQ(calls.size(), 2u);
    for (std::uint8_t target : {0, 1}) {
        SCOPED_TRACE("target " + std::to_string(target));
        std::vector<std::uint8_t> request(60, 0);
        PutLittleEndian32(request.data(), 28);  // HeaderLength
        for (int i = 0; i < 8; ++i) request[4 + i] = static_cast<std::uint8_t>("SCSIDISK"[i]);
        PutLittleEndian32(request.data() + 12, 10000);     // Timeout
        PutLittleEndian32(request.data() + 16, 0x1B0501);  // IOCTL_SCSI_MINIPORT_IDENTIFY
        PutLittleEndian32(request.data() + 24, 529);       // Length
        request[38] = 0xEC;                                // bCommandReg
        request[40] = target;                              // bDriveNumber
        const fake::ControlCall& call = calls[target];
        EXPECT_EQ(call.code, ScsiMiniport);
        EXPECT_EQ(call.inputLength, 60u);
        EXPECT_EQ(test::Hex(call.input), test::Hex(request));
        EXPECT_EQ(call.outputLength, 557u);
        EXPECT_TRUE(call.inputIsOutput);
    }
}

TEST_F(QueryMethods, MiniportOffersOnlyTargetsWithAModelByteInPortAndTargetOrder) {
    fake::IdentifyData noModel = IdentifyWithSerial("NOMODEL");
    noModel[54] = 0;  // area byte 98
    device(ScsiPath(0)).miniportIdentify = {noModel, std::nullopt};

    EXPECT_FALSE(QueryScsiMiniportIdentify());
    EXPECT_EQ(fake::ControlsTo(ScsiPath(0)).size(), 2u);  // a failed target 0 does not stop target 1
    EXPECT_EQ(test::AcceptedSerial(), "");

    device(ScsiPath(1)).miniportIdentify = {IdentifyWithSerial("PORT1T0"), std::nullopt};
    device(ScsiPath(0)).miniportIdentify[1] = IdentifyWithSerial("PORT0T1");
    EXPECT_TRUE(QueryScsiMiniportIdentify());
    EXPECT_EQ(test::AcceptedSerial(), "PORT0T1");
    EXPECT_EQ(fake::ControlsTo(ScsiPath(1)).size(), 2u);
}

TEST_F(QueryMethods, InPlaceAsksEveryDriveWhoseVersionRequestCompletesWhateverItsMap) {
    device(DrivePath(0)).versionOk = false;
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial("VERSIONFAILS");
    device(DrivePath(1)).deviceMap = 0;
    device(DrivePath(1)).smartIdentify = IdentifyWithSerial("ZEROMAP");

    // The first SMART method passes over the drive without a map, the last resort does not.
    EXPECT_FALSE(QuerySmartIdentify());
    fake::ResetDriveQuery();
    device(DrivePath(0)).versionOk = false;
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial("VERSIONFAILS");
    device(DrivePath(1)).deviceMap = 0;
    device(DrivePath(1)).smartIdentify = IdentifyWithSerial("ZEROMAP");

    EXPECT_TRUE(QuerySmartIdentifyInPlace());
    EXPECT_EQ(test::AcceptedSerial(), "ZEROMAP");
    EXPECT_EQ(fake::ControlsTo(DrivePath(0)).size(), 1u);

    const auto calls = fake::ControlsTo(DrivePath(1));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, SmartGetVersion);
    EXPECT_EQ(calls[0].inputLength, 0u);
    EXPECT_EQ(calls[0].outputLength, 24u);
    std::vector<std::uint8_t> area(33, 0);
    area[10] = 0xEC;
    EXPECT_EQ(calls[1].code, SmartReceiveDriveData);
    EXPECT_EQ(calls[1].inputLength, 33u);
    EXPECT_EQ(test::Hex(calls[1].input), test::Hex(area));
    EXPECT_EQ(calls[1].outputLength, 545u);
    EXPECT_TRUE(calls[1].inputIsOutput);
}

// The area is rebuilt for every drive: what drive 0's reply left in it is not sent to drive 1.
TEST_F(QueryMethods, InPlaceSendsEachDriveAFreshArea) {
    device(DrivePath(0)).smartIdentify = IdentifyWithSerial(std::string(20, ' '));
    device(DrivePath(1)).smartIdentify = IdentifyWithSerial("SECOND");

    EXPECT_TRUE(QuerySmartIdentifyInPlace());
    EXPECT_EQ(test::AcceptedSerial(), "SECOND");
    std::vector<std::uint8_t> area(33, 0);
    area[10] = 0xEC;
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE("drive " + std::to_string(d));
        const auto calls = fake::ControlsTo(DrivePath(d));
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(test::Hex(calls[1].input), test::Hex(area));
    }
}

TEST_F(QueryMethods, DescriptorSendsTheStandardQueryAndOffersTheDecodedText) {
    device(DrivePath(0)).descriptor = WithSerialOffset(DescriptorWithSerial("GOOD"), 0);  // no serial number
    device(DrivePath(1));                                                                 // the query fails
    device(DrivePath(2)).descriptor = DescriptorWithSerial("4142434445464748");
    device(DrivePath(3)).descriptor = DescriptorWithSerial("SN0001XY");

    EXPECT_TRUE(QueryStorageDeviceDescriptor());
    EXPECT_EQ(test::AcceptedSerial(), "BADCFEHG");
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE("drive " + std::to_string(d));
        const auto calls = fake::ControlsTo(DrivePath(d));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].code, StorageQueryProperty);
        EXPECT_EQ(test::Hex(calls[0].input), std::string(24, '0'));
        EXPECT_EQ(calls[0].outputLength, 10000u);
        EXPECT_FALSE(calls[0].inputIsOutput);
        EXPECT_TRUE(calls[0].outputZeroBefore);
    }

    // The plain text of drive 3 is taken once the lower drives give nothing.
    device(DrivePath(2)).descriptor = WithSerialOffset(DescriptorWithSerial("4142434445464748"), 0);
    std::memset(DriveSerialBuffer, 0, DriveSerialBufferSize);
    EXPECT_TRUE(QueryStorageDeviceDescriptor());
    EXPECT_EQ(test::AcceptedSerial(), "NS0010YX");
}

TEST_F(QueryMethods, DescriptorSucceedsOnlyWhenTheRuleTakesAText) {
    // Ten letters up to the end of the reply area, with no zero byte behind them.
    const auto unterminated = WithSerialOffset(std::vector<std::uint8_t>(10000, 'A'), 9990);
    std::string emptyText = "0000";  // two zero bytes, then eighteen letters
    for (int i = 0; i < 18; ++i) emptyText += "41";
    const struct {
        const char* name;
        std::vector<std::uint8_t> descriptor;
        bool accepted;
        std::string serial;
    } cases[] = {
        {"plain text", DescriptorWithSerial("SN0001XY"), true, "NS0010YX"},
        {"offset zero", WithSerialOffset(DescriptorWithSerial("SN0001XY"), 0), false, ""},
        {"negative offset", WithSerialOffset(DescriptorWithSerial("SN0001XY"), -40), false, ""},
        {"offset beyond the reply area", WithSerialOffset(DescriptorWithSerial("SN0001XY"), 10000), false, ""},
        {"no terminator inside the reply area", unterminated, false, ""},
        {"neither end alphanumeric", DescriptorWithSerial("-  x"), false, ""},
        // An empty text that the rule still takes, as byte 19 holds a letter.
        {"empty text with byte 19 alphanumeric", DescriptorWithSerial(emptyText), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetDriveQuery();
        std::memset(DriveSerialBuffer, 0, DriveSerialBufferSize);
        device(DrivePath(4)).descriptor = c.descriptor;
        EXPECT_EQ(QueryStorageDeviceDescriptor(), c.accepted);
        EXPECT_EQ(test::AcceptedSerial(), c.serial);
        EXPECT_EQ(DriveSerialBuffer[DriveSerialBufferSize - 1], 0);
    }
}

// Drive 0's decoding leaves the letter A at byte 19 behind an empty text. Drive 1's text has
// neither end alphanumeric, so only a candidate still holding drive 0's bytes would take it.
TEST_F(QueryMethods, DescriptorDecodesEachDriveIntoAFreshCandidate) {
    std::string emptyText = "0000";
    for (int i = 0; i < 18; ++i) emptyText += "41";
    device(DrivePath(0)).descriptor = DescriptorWithSerial(emptyText);
    device(DrivePath(1)).descriptor = DescriptorWithSerial("--");

    EXPECT_TRUE(QueryStorageDeviceDescriptor());
    EXPECT_EQ(test::AcceptedSerial(), "");
}

// A legacy report with the given controller and drive flags and one serial per drive slot.
std::vector<std::uint8_t> LegacyReport(std::vector<int> controllers, std::vector<int> drives) {
    std::vector<std::uint8_t> report(4108, 0);
    for (int k : controllers) report[k] = 1;
    for (int s = 0; s < 8; ++s) {
        const auto data = IdentifyWithSerial("SLOT" + std::to_string(s));
        std::copy(data.begin(), data.end(), report.begin() + 12 + 512 * s);
    }
    for (int s : drives) report[4 + s] = 0xFF;
    return report;
}

TEST_F(QueryMethods, LegacyDriverMissingShowsTheErrorBoxInRealTime) {
    devices().priorityClass = 0x80;  // HIGH_PRIORITY_CLASS before the call

    EXPECT_FALSE(QueryLegacyIdeDriver());
    ASSERT_EQ(devices().opens.size(), 1u);
    const fake::OpenCall& open = devices().opens[0];
    EXPECT_EQ(open.path, test::LegacyDriverPath);
    EXPECT_EQ(open.access, 0u);
    EXPECT_EQ(open.shareMode, 0u);
    EXPECT_EQ(open.disposition, 0u);
    EXPECT_EQ(open.flags, 0x04000000u);  // FILE_FLAG_DELETE_ON_CLOSE
    EXPECT_TRUE(devices().controls.empty());

    ASSERT_EQ(devices().messageBoxes.size(), 1u);
    const fake::MessageBoxCall& box = devices().messageBoxes[0];
    EXPECT_EQ(box.text, "ERROR: Could not open IDE21201.VXD file");
    EXPECT_EQ(box.caption, "VekNativeSupportX32");
    EXPECT_EQ(box.type, 0x10u);  // MB_ICONERROR with the OK button
    EXPECT_EQ(box.priorityClass, 0x100u);
    EXPECT_EQ(devices().priorityChanges, (std::vector<std::uint32_t>{0x100, 0x20}));
}

TEST_F(QueryMethods, LegacyDriverIsAskedOnceInRealTimeAndItsPresentSlotsOfferedInOrder) {
    const struct {
        const char* name;
        std::vector<int> controllers, drives;
        bool present;
        std::string serial;
    } cases[] = {
        {"all zero", {}, {}, false, ""},
        {"drive 3 without its controller", {0, 2, 3}, {3}, false, ""},
        {"drive 3 with its controller", {1}, {3}, true, "SLOT3"},
        {"slot 0 before slot 5", {0, 2}, {5, 0}, true, "SLOT0"},
        {"controller flags alone", {0, 1, 2, 3}, {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetDriveQuery();
        std::memset(DriveSerialBuffer, 0, DriveSerialBufferSize);
        devices().priorityClass = 0x80;
        device(test::LegacyDriverPath).legacyReport = LegacyReport(c.controllers, c.drives);

        EXPECT_EQ(QueryLegacyIdeDriver(), c.present);
        EXPECT_EQ(test::AcceptedSerial(), c.serial);
        EXPECT_TRUE(devices().messageBoxes.empty());
        ASSERT_EQ(devices().controls.size(), 1u);
        const fake::ControlCall& call = devices().controls[0];
        EXPECT_EQ(call.code, 1u);
        EXPECT_EQ(call.inputLength, 0u);
        EXPECT_TRUE(call.input.empty());
        EXPECT_EQ(call.outputLength, 4u);
        EXPECT_EQ(call.priorityClass, 0x100u);
        EXPECT_EQ(devices().priorityChanges, (std::vector<std::uint32_t>{0x100, 0x20}));
        EXPECT_TRUE(devices().openHandles.empty());
    }
}

}  // namespace
}  // namespace vek
