// The record of an acquisition that a report asks for: which methods ran, what each drive
// offered, and which offer became the serial number. It comes from the same acquisition as
// the bytes, so the offer taken must be exactly those bytes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DriveTestDevices.h"
#include "drive/DriveSerialAcquisition.h"

namespace vek {
namespace {

using test::Bytes;
using test::DrivePath;
using test::IdentifyWithSerial;
using test::ScsiPath;

struct Offer {
    std::string method, device, text;
    bool taken;
    bool operator==(const Offer&) const = default;
    friend void PrintTo(const Offer& o, std::ostream* out) {
        *out << o.method << " " << o.device << " \"" << o.text << "\"" << (o.taken ? " taken" : "");
    }
};

std::vector<std::string> Calls(const DriveSerialParts& parts) {
    std::vector<std::string> calls;
    for (const DriveMethodCall& call : parts.Calls)
        calls.push_back(std::string(call.Method) + (call.Result ? " true" : " false"));
    return calls;
}

std::vector<Offer> Offers(const DriveSerialParts& parts) {
    std::vector<Offer> offers;
    for (const DriveSerialOffer& o : parts.Offers) offers.push_back({o.Method, o.Device, o.Text, o.Taken});
    return offers;
}

std::vector<std::uint8_t> LegacyReportWithSlot(int slot, const std::string& serial) {
    std::vector<std::uint8_t> report(4108, 0);
    report[slot / 2] = 1;
    report[4 + slot] = 1;
    const auto data = IdentifyWithSerial(serial);
    std::copy(data.begin(), data.end(), report.begin() + 12 + 512 * slot);
    return report;
}

class DriveSerialRecord : public test::DriveTest {};

TEST_F(DriveSerialRecord, NamesTheMethodAndTheDriveOfTheBytes) {
    const struct {
        const char* name;
        void (*script)(fake::DriveQueryPlatform&);
        std::vector<std::string> calls;
        std::vector<Offer> offers;
    } cases[] = {
        {"SMART: a blank serial refused, the next drive taken, a later one not",
         [](fake::DriveQueryPlatform& p) {
             p.devices[DrivePath(0)].smartIdentify = IdentifyWithSerial("");
             p.devices[DrivePath(1)].smartIdentify = IdentifyWithSerial("SERIAL-ONE");
             p.devices[DrivePath(3)].smartIdentify = IdentifyWithSerial("SERIAL-THREE");
         },
         {"QuerySmartIdentify true"},
         {{"QuerySmartIdentify", DrivePath(0), " ", false},
          {"QuerySmartIdentify", DrivePath(1), "SERIAL-ONE", true},
          {"QuerySmartIdentify", DrivePath(3), "SERIAL-THREE", false}}},
        {"the SCSI miniport's second target",
         [](fake::DriveQueryPlatform& p) {
             p.devices[ScsiPath(1)].miniportIdentify[1] = IdentifyWithSerial("ON-SCSI");
         },
         {"QuerySmartIdentify false", "QueryScsiMiniportIdentify true"},
         {{"QueryScsiMiniportIdentify", ScsiPath(1) + " target 1", "ON-SCSI", true}}},
        {"the storage descriptor of the second drive",
         [](fake::DriveQueryPlatform& p) {
             p.devices[DrivePath(0)].versionOk = false;
             p.devices[DrivePath(1)].versionOk = false;
             p.devices[DrivePath(1)].descriptor = test::DescriptorWithSerial("2143658709BADCFEHGJI");
         },
         {"QuerySmartIdentify false", "QueryScsiMiniportIdentify false", "QueryStorageDeviceDescriptor true"},
         // The offer is the decoded text, its character pairs swapped back.
         {{"QueryStorageDeviceDescriptor", DrivePath(1), "1234567890ABCDEFGHIJ", true}}},
        {"outside the NT family, the legacy driver's drive",
         [](fake::DriveQueryPlatform& p) {
             p.platformId = 1;
             p.devices[test::LegacyDriverPath].legacyReport = LegacyReportWithSlot(2, "LEGACY2");
         },
         {"QueryLegacyIdeDriver true"},
         {{"QueryLegacyIdeDriver", test::LegacyDriverPath + " drive 0", "LEGACY2", true}}},
        {"no drive answers",
         [](fake::DriveQueryPlatform&) {},
         {"QuerySmartIdentify false", "QueryScsiMiniportIdentify false", "QueryStorageDeviceDescriptor false",
          "QuerySmartIdentifyInPlace false"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.script(devices());
        DriveSerialParts parts;
        const AttributeBytes bytes = CollectDriveSerial(&parts);
        EXPECT_EQ(Calls(parts), c.calls);
        EXPECT_EQ(Offers(parts), c.offers);
        // The parts join up to the bytes: the one offer taken is the serial, or there is none.
        std::string taken;
        for (const DriveSerialOffer& offer : parts.Offers) {
            if (offer.Taken) taken += offer.Text;
        }
        EXPECT_EQ(Bytes(taken), bytes);
    }
}

// What the DLL does, without a record, is what the report's acquisition does: the same
// devices opened and asked in the same order, the same bytes.
TEST_F(DriveSerialRecord, RecordingChangesNoPlatformCallAndStopsWithItsAcquisition) {
    device(DrivePath(0)).versionOk = false;
    device(DrivePath(2)).descriptor = test::DescriptorWithSerial("DESCRIPTOR-SERIAL-2");
    device(ScsiPath(0)).opens = true;

    const AttributeBytes plain = CollectDriveSerial();
    const auto plainOpens = devices().opens.size();
    const auto plainControls = fake::ControlsTo(DrivePath(2)).size();

    DriveSerialParts parts;
    EXPECT_EQ(CollectDriveSerial(&parts), plain);
    EXPECT_EQ(devices().opens.size(), 2 * plainOpens);
    for (std::size_t i = 0; i < plainOpens; ++i) {
        EXPECT_EQ(devices().opens[i].path, devices().opens[plainOpens + i].path);
        EXPECT_EQ(devices().opens[i].access, devices().opens[plainOpens + i].access);
    }
    EXPECT_EQ(fake::ControlsTo(DrivePath(2)).size(), 2 * plainControls);

    const auto recorded = parts.Offers.size();
    ASSERT_EQ(recorded, 1u);
    AcquireDriveSerial();
    CollectDriveSerial();
    EXPECT_EQ(parts.Offers.size(), recorded) << "an acquisition without a record wrote into an earlier one";
}

}  // namespace
}  // namespace vek
