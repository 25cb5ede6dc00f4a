#include "tools/report/ReportCollection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "boundary/ExportCall.h"
#include "boundary/Framing.h"
#include "collectors/InstallationValues.h"
#include "collectors/NetworkIdentity.h"
#include "collectors/ProcessorSignature.h"
#include "collectors/WmiProperties.h"
#include "drive/DriveSerialAcquisition.h"
#include "fakes/FakeDriveQueryPlatform.h"
#include "fakes/FakeInstallationPlatform.h"
#include "fakes/FakeNetworkPlatform.h"
#include "fakes/FakeProcessorPlatform.h"
#include "fakes/FakeRegistryPlatform.h"
#include "fakes/FakeWmiPlatform.h"
#include "fakes/TestBytes.h"
#include "native/drive/DriveTestDevices.h"

namespace vek::report {
namespace {

// Every export as the DLL composes it from its row: the row's collector under its framing.
using ExportFunction = void (*)(std::uint8_t*);
#define VEK_EXPORT_FUNCTION(ordinal, name, framing, collector, ...) \
    {#name, [](std::uint8_t* buffer) { Run##framing##Export(buffer, Collect##collector); }},
const std::map<std::string_view, ExportFunction> Exports = {VEK_EXPORT_TABLE(VEK_EXPORT_FUNCTION)};
#undef VEK_EXPORT_FUNCTION

// A machine on which every collector finds a value of its own: every BIOS and baseboard
// property of the one WMI object differs, and so does every other answer. Scripted afresh for
// each collection.
void ScriptMachineWithEveryValue() {
    fake::ResetInstallation();
    fake::ResetWmi();
    fake::ResetNetwork();
    fake::ResetProcessor();
    fake::ResetRegistry();
    fake::ResetDriveQuery();
    fake::InstallationPlatform& installation = fake::Installation();
    installation.userNameBytes = std::string("vekuser") + '\0';
    installation.userNameCount = 8;
    installation.computerNameBytes = "VEKHOST";
    installation.computerNameCount = 7;
    const std::string productIdKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    fake::Registry().keys[productIdKey]["ProductId"] = fake::Text("00330-80000-00000-AA123");
    installation.displayDeviceId = "PCI\\VEN_10DE&DEV_1C82";

    fake::WmiObject object;
    for (const char16_t* name : {u"BuildNumber", u"Caption", u"CodeSet", u"Manufacturer", u"Model", u"Name", u"Product",
                                 u"SerialNumber", u"SoftwareElementID", u"Version"}) {
        object.Values[name] = fake::StringValue(std::u16string(u"value of ") + name);
    }
    fake::Wmi().Objects.push_back(object);

    fake::NetworkPlatform& network = fake::Network();
    network.format =
        fake::Adapters64.recordSize == platform::AdapterLayout.RecordSize ? fake::Adapters64 : fake::Adapters32;
    network.records = fake::AdapterChain({{6, {0x02, 0x00, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0}}}, network.format);
    network.addresses = {{192, 0, 2, 7}};

    auto& processor = fake::Processor();
    processor.leaves[0] = {0x1, 0x74736554, 0x5958726F, 0x646E6556};
    processor.leaves[1] = {0x00A50B72, 0x12340C05, 0, 0};
    processor.leaves[0x80000000] = {0x80000000, 0, 0, 0};
    auto& processorZero = fake::Registry().keys["HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"];
    processorZero["CP 4000"] = fake::Qword(0x511F0011);
    processorZero["ProcessorNameString"] = fake::Text("Made-up ARM64 CPU");

    fake::Device& drive = fake::DriveQuery().devices[test::DrivePath(0)];
    drive.smartIdentify = test::IdentifyWithSerial("SMART0001");
    drive.deviceMap = 0x01;
}

// For every row, the report collects what its export frames: the digest of the report's raw
// bytes is what the export writes, and a display export's value is those bytes. A case of
// the report's collection that ran another row's collector writes another digest: the machine
// gives each collector its own bytes (the two exports of the user name share them).
TEST(CollectForReport, CollectsWhatEveryExportFrames) {
    std::map<ExportCollector, AttributeBytes> raws;
    for (const ExportEntry& entry : ExportTable) {
        SCOPED_TRACE(entry.Name);
        ScriptMachineWithEveryValue();
        const AttributeBytes raw = CollectForReport(entry).Raw;
        ASSERT_FALSE(raw.empty()) << "the machine gives every collector a value";
        for (const auto& [collector, other] : raws) {
            if (collector != entry.Collector) {
                EXPECT_NE(raw, other) << "two collectors give the same bytes";
            }
        }
        raws[entry.Collector] = raw;

        std::array<std::uint8_t, CallerBufferSize> untouched, expected, written;
        untouched.fill(0xA5);
        expected = written = untouched;
        if (entry.Binding) {
            WriteBindingDigest(raw, expected);
        } else {
            WriteDisplayBytes(raw, expected);
        }
        ASSERT_EQ(Exports.count(entry.Name), 1u);
        ScriptMachineWithEveryValue();
        Exports.at(entry.Name)(written.data());
        EXPECT_NE(written, untouched) << "the export wrote nothing";
        EXPECT_EQ(written, expected);
    }
}

TEST(CollectForReport, RefusesACollectorItDoesNotKnow) {
    const ExportEntry unknown{99, "GetBindingSomethingElse", true, static_cast<ExportCollector>(99)};
    EXPECT_THROW(CollectForReport(unknown), std::invalid_argument);
}

}  // namespace
}  // namespace vek::report
