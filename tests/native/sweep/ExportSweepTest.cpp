// Every export swept on a scripted machine that gives a full answer. Each machine's answers
// and each table's outcomes are written from what the exports promise, never read back from
// the code under test: the bytes a failure leaves are stated here, the digest over them is
// the library's own (checked against a reference elsewhere).

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "FaultSweep.h"
#include "boundary/ExportCall.h"
#include "collectors/InstallationValues.h"
#include "collectors/NetworkIdentity.h"
#include "collectors/ProcessorSignature.h"
#include "collectors/WmiProperties.h"
#include "drive/DriveSerialAcquisition.h"
#include "fakes/FailurePoints.h"
#include "fakes/FakeDriveQueryPlatform.h"
#include "fakes/FakeInstallationPlatform.h"
#include "fakes/FakeNetworkPlatform.h"
#include "fakes/FakeProcessorPlatform.h"
#include "fakes/FakeRegistryPlatform.h"
#include "fakes/FakeSystemLibraryPlatform.h"
#include "fakes/FakeWmiPlatform.h"
#include "fakes/TestBytes.h"
#include "native/drive/DriveTestDevices.h"
#include "support/ExportTable.h"
#include "support/SystemLibrary.h"

namespace vek {
namespace {

using sweep::ExportSweep;
using sweep::Full;
using sweep::Gives;
using sweep::Untouched;
using test::Bytes;

// ---- The exports, each as the DLL composes it -------------------------------------------

void GetBindingBios(std::uint8_t* b) { RunBindingExport(b, CollectBiosProperties); }
void GetBindingHardDrive(std::uint8_t* b) { RunBindingExport(b, CollectDriveSerial); }
void GetBindingMacAddress(std::uint8_t* b) { RunBindingExport(b, CollectAdapterWords); }
void GetBindingMotherBoard(std::uint8_t* b) { RunBindingExport(b, CollectBaseBoardProperties); }
void GetBindingProcessor(std::uint8_t* b) { RunBindingExport(b, CollectProcessorSignature); }
void GetBindingUserName(std::uint8_t* b) { RunBindingExport(b, CollectUserName); }
void GetBindingVideo(std::uint8_t* b) { RunBindingExport(b, CollectDisplayAdapterId); }
void GetBindingWindows(std::uint8_t* b) { RunBindingExport(b, CollectProductId); }
void GetDisplayComputerName(std::uint8_t* b) { RunDisplayExport(b, CollectComputerName); }
void GetDisplayLocalIpV4(std::uint8_t* b) { RunDisplayExport(b, CollectLocalIpV4); }
void GetDisplayUserName(std::uint8_t* b) { RunDisplayExport(b, CollectUserName); }

// ---- The installation and account values ------------------------------------------------

const std::string ProductIdText = "00330-80000-00000-AA123";  // 23 characters
const std::string NtKeyPath = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const std::string OldKeyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

void InstallationMachine() {
    sweep::ResetEveryFake();
    fake::InstallationPlatform& installation = fake::Installation();
    installation.userNameBytes = std::string("vekuser") + '\0';
    installation.userNameCount = 8;
    installation.computerNameBytes = "VEKHOST";
    installation.computerNameCount = 7;
    installation.version = {10, 0, 2};
    // The value lives under the NT key only, stored with its terminator: 24 bytes.
    fake::Registry().keys[OldKeyPath] = {};
    fake::Registry().keys[NtKeyPath] = {};
    fake::Registry().answers[{NtKeyPath, "ProductId"}] = {{234, {}, 24}, {0, Bytes(ProductIdText + '\0'), 24}};
    installation.displayDeviceId = "PCI\\VEN_10DE&DEV_1C82&SUBSYS_00000000&REV_A1";
}

AttributeBytes ProductIdAnswer() {
    AttributeBytes bytes = Bytes(ProductIdText);
    bytes.push_back(0);  // its terminator
    bytes.push_back(0);  // the byte the collector adds
    return bytes;
}

const AttributeBytes OneZeroByte{0};

// ---- WMI --------------------------------------------------------------------------------

// The contract's property lists, in the order the values enter the text.
const std::vector<std::u16string> BiosNames = {
    u"BuildNumber",  u"Caption", u"CodeSet",       u"Description",  u"IdentificationCode", u"LanguageEdition",
    u"Manufacturer", u"Name",    u"OtherTargetOS", u"SerialNumber", u"SoftwareElementID",  u"Version"};
const std::vector<std::u16string> BaseBoardNames = {u"Caption",
                                                    u"CreationClassName",
                                                    u"Description",
                                                    u"Manufacturer",
                                                    u"Model",
                                                    u"Name",
                                                    u"OtherIdentifyingInfo",
                                                    u"PartNumber",
                                                    u"Product",
                                                    u"RequirementsDescription",
                                                    u"SerialNumber",
                                                    u"SKU",
                                                    u"SlotLayout",
                                                    u"Status",
                                                    u"Tag",
                                                    u"Version"};

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Each object's values in list order; a name an object lacks has no value.
using ScriptedObject = std::vector<std::pair<std::u16string, std::u16string>>;

std::vector<ScriptedObject> BiosObjects() {
    ScriptedObject object;
    const char16_t* values[] = {u"B7",    u"Firmware", u"CS",  u"Desc",  u"Id9", u"en",
                                u"Maker", u"BiosName", u"OS2", u"SN123", u"SE",  u"V1.0"};
    for (std::size_t i = 0; i < BiosNames.size(); ++i) object.push_back({BiosNames[i], values[i]});
    return {object};
}

// Two boards: the first with every property, the second with two, so that the sweep also
// fails the retrieval between objects.
std::vector<ScriptedObject> BaseBoardObjects() {
    ScriptedObject first;
    for (const std::u16string& name : BaseBoardNames) first.push_back({name, name.substr(0, 3) + u"1"});
    const ScriptedObject second = {{u"Product", u"P2"}, {u"SerialNumber", u"S2"}};
    return {first, second};
}

void ScriptWmi(const std::vector<ScriptedObject>& objects) {
    for (const ScriptedObject& scripted : objects) {
        fake::WmiObject object;
        for (const auto& [name, value] : scripted) object.Values[name] = fake::StringValue(value);
        fake::Wmi().Objects.push_back(object);
    }
}

void BiosMachine() {
    sweep::ResetEveryFake();
    ScriptWmi(BiosObjects());
}

void BaseBoardMachine() {
    sweep::ResetEveryFake();
    ScriptWmi(BaseBoardObjects());
}

// The joined text of the first `objectCount` objects, without the one value skipped.
AttributeBytes JoinedText(const std::vector<ScriptedObject>& objects, std::size_t objectCount = SIZE_MAX,
                          std::size_t skipObject = SIZE_MAX, const std::u16string& skipName = u"") {
    std::u16string text;
    for (std::size_t o = 0; o < objects.size() && o < objectCount; ++o) {
        for (const auto& [name, value] : objects[o]) {
            if (o != skipObject || name != skipName) text += value;
        }
    }
    return Bytes(Narrow(text));
}

// The steps before the first object: any failure gives nothing. After the objects, the last
// retrieval's failure changes nothing, and a failed conversion writes no character.
std::vector<sweep::Expectation> WmiTable(const std::string& query, const std::vector<ScriptedObject>& objects,
                                         const std::vector<std::u16string>& names) {
    std::vector<sweep::Expectation> table = {
        Untouched("CoCreateInstance"),
        Untouched("SysAllocString ROOT\\CIMV2"),
        Untouched("IWbemLocator::ConnectServer"),
        Untouched("CoSetProxyBlanket"),
        Untouched("SysAllocString WQL"),
        Untouched("SysAllocString " + query),
        Untouched("IWbemServices::ExecQuery"),
        Untouched("IEnumWbemClassObject::Next", 1),
        Full("IEnumWbemClassObject::Next", static_cast<int>(objects.size()) + 1),
        Untouched("WideCharToMultiByte"),
    };
    // A retrieval that fails between objects ends the results there.
    for (std::size_t o = 1; o < objects.size(); ++o) {
        table.push_back(Gives("IEnumWbemClassObject::Next", JoinedText(objects, o), static_cast<int>(o) + 1));
    }
    // A property read that fails leaves its VARIANT empty: that one value is missing. Where
    // the object lacks the property anyway, nothing changes.
    for (std::size_t o = 0; o < objects.size(); ++o) {
        for (const std::u16string& name : names) {
            const std::string call = "IWbemClassObject::Get object" + std::to_string(o + 1) + " " + Narrow(name);
            bool present = false;
            for (const auto& entry : objects[o]) present |= entry.first == name;
            table.push_back(present ? Gives(call, JoinedText(objects, SIZE_MAX, o, name)) : Full(call));
        }
    }
    return table;
}

// ---- The network ------------------------------------------------------------------------

void AdapterMachine() {
    sweep::ResetEveryFake();
    fake::NetworkPlatform& network = fake::Network();
    network.format =
        fake::Adapters64.recordSize == platform::AdapterLayout.RecordSize ? fake::Adapters64 : fake::Adapters32;
    network.records = fake::AdapterChain({{6, {0x02, 0x00, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0}},
                                          {71, {0x02, 0x00, 0x55, 0x66, 0x77, 0x88, 0, 0}},
                                          {6, {0x02, 0x00, 0x0E, 0x0F, 0x10, 0x11, 0, 0}}},
                                         network.format);
}

void AddressMachine() {
    sweep::ResetEveryFake();
    fake::Network().hostName = "vekhost";
    fake::Network().addresses = {{192, 0, 2, 7}};
}

// ---- The processor ----------------------------------------------------------------------

const std::string ProcessorKeyPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

void ProcessorMachine() {
    sweep::ResetEveryFake();
    auto& leaves = fake::Processor().leaves;
    leaves[0] = {0x10, 0x74736554, 0x5958726F, 0x646E6556};  // "Test", "orXY", "Vend"
    leaves[1] = {0x00A50B72, 0x12340C05, 0, 0};
    leaves[0x80000000] = {0x80000008, 0, 0, 0};
    leaves[0x80000002] = {0x6564614D, 0x2070752D, 0x20555043, 0x00302E31};  // "Made-up CPU 1.0"
    leaves[0x80000003] = {0, 0, 0, 0};
    leaves[0x80000004] = {0, 0, 0, 0};
    leaves[0x80000006] = {0, 0, 0x02006040, 0};
    // Where there is no CPUID (ARM64), the registry key of processor 0.
    auto& values = fake::Registry().keys[ProcessorKeyPath];
    values["CP 4000"] = fake::Qword(0x511F0011);
    values["ProcessorNameString"] = fake::Text("Made-up ARM64 CPU");
}
const std::string MainIdBytes("\x11\x00\x1F\x51\x00\x00\x00\x00", 8);

// CPUID cannot fail; of the registry's calls, a name that cannot be read leaves the main id.
AttributeBytes ProcessorAnswer() {
    return platform::ProcessorHasCpuid ? Bytes("TestVendorXY711510596Made-up CPU 1.0646512K")
                                       : Bytes(MainIdBytes + "Made-up ARM64 CPU");
}
std::vector<sweep::Expectation> ProcessorTable() {
    if (platform::ProcessorHasCpuid) return {};
    return {Untouched("RegOpenKeyExA " + ProcessorKeyPath), Untouched("RegQueryValueExA CP 4000"),
            Gives("RegQueryValueExA ProcessorNameString", Bytes(MainIdBytes))};
}

// ---- The drives -------------------------------------------------------------------------

const std::string SmartSerial = "SMART0001";
const std::string MiniportSerial = "MINIPORT0002";
const std::string DescriptorSerial = "DESCRIPTOR0003";
const std::string DescriptorReported = "EDCSIRTPRO0030";  // the descriptor holds each pair swapped
const std::string LegacySerial = "LEGACY0004";
const std::string Drive0 = test::DrivePath(0);
const std::string Scsi0 = test::ScsiPath(0);
const std::string LegacyDriver = test::LegacyDriverPath;

// The first physical drive answers each method its machine lets it; one SCSI port has one
// target. A machine stops the chain at the method named, so that failing that method's calls
// reaches the next one.
enum class FirstAnswer { Smart, Miniport, Descriptor, InPlace };

void NtDriveMachine(FirstAnswer first) {
    sweep::ResetEveryFake();
    fake::DriveQueryPlatform& devices = fake::DriveQuery();
    fake::Device& drive = devices.devices[Drive0];
    drive.smartIdentify = test::IdentifyWithSerial(SmartSerial);
    // Without a device map SMART skips the drive; in place, the version call is enough.
    drive.deviceMap = first == FirstAnswer::Smart ? 0x01 : 0x00;
    if (first <= FirstAnswer::Descriptor) drive.descriptor = test::DescriptorWithSerial(DescriptorReported);
    if (first <= FirstAnswer::Miniport)
        devices.devices[Scsi0].miniportIdentify[0] = test::IdentifyWithSerial(MiniportSerial);
}

void SmartMachine() { NtDriveMachine(FirstAnswer::Smart); }
void MiniportMachine() { NtDriveMachine(FirstAnswer::Miniport); }
void DescriptorMachine() { NtDriveMachine(FirstAnswer::Descriptor); }
void InPlaceMachine() { NtDriveMachine(FirstAnswer::InPlace); }

// Outside the NT family, with the legacy driver reporting one drive in slot 0.
void LegacyMachine() {
    sweep::ResetEveryFake();
    fake::DriveQueryPlatform& devices = fake::DriveQuery();
    devices.platformId = 1;
    std::vector<std::uint8_t> report(4108, 0);
    report[0] = 1;  // controller 0
    report[4] = 1;  // drive slot 0
    const fake::IdentifyData data = test::IdentifyWithSerial(LegacySerial);
    std::copy(data.begin(), data.end(), report.begin() + 12);
    devices.devices[LegacyDriver].legacyReport = report;
}

std::string Open(const std::string& path) { return "CreateFileA " + path; }
std::string Control(const std::string& path, const char* code) { return "DeviceIoControl " + path + " " + code; }

// Where an NT-family machine's drive chain goes when one call fails: the version query's
// failure takes the legacy road, on which no driver opens (ten message boxes, nothing found).
std::vector<sweep::Expectation> NtDriveTable(FirstAnswer first) {
    const AttributeBytes afterSmart = Bytes(MiniportSerial);
    const AttributeBytes afterMiniport = Bytes(DescriptorSerial);
    const AttributeBytes afterDescriptor = Bytes(SmartSerial);  // in place, from the same drive
    std::vector<sweep::Expectation> table = {Untouched("GetVersionExA")};
    switch (first) {
        case FirstAnswer::Smart:
            table.push_back(Gives(Open(Drive0), afterSmart, 1));
            table.push_back(Gives(Control(Drive0, "SMART_GET_VERSION"), afterSmart, 1));
            table.push_back(Gives(Control(Drive0, "SMART_RCV_DRIVE_DATA"), afterSmart, 1));
            break;
        case FirstAnswer::Miniport:
            // SMART finds no device map on the drive whatever fails.
            table.push_back(Full(Open(Drive0), 1));
            table.push_back(Full(Control(Drive0, "SMART_GET_VERSION"), 1));
            table.push_back(Gives(Open(Scsi0), afterMiniport, 1));
            table.push_back(Gives(Control(Scsi0, "IOCTL_SCSI_MINIPORT"), afterMiniport, 1));
            table.push_back(Full(Control(Scsi0, "IOCTL_SCSI_MINIPORT"), 2));  // target 1 answers nothing anyway
            break;
        case FirstAnswer::Descriptor:
            table.push_back(Full(Open(Drive0), 1));
            table.push_back(Full(Control(Drive0, "SMART_GET_VERSION"), 1));
            table.push_back(Gives(Open(Drive0), afterDescriptor, 2));
            table.push_back(Gives(Control(Drive0, "IOCTL_STORAGE_QUERY_PROPERTY"), afterDescriptor, 1));
            break;
        case FirstAnswer::InPlace:
            table.push_back(Full(Open(Drive0), 1));
            table.push_back(Full(Control(Drive0, "SMART_GET_VERSION"), 1));
            // The descriptor method gets no answer anyway.
            table.push_back(Full(Open(Drive0), 2));
            table.push_back(Full(Control(Drive0, "IOCTL_STORAGE_QUERY_PROPERTY"), 1));
            table.push_back(Untouched(Open(Drive0), 3));
            table.push_back(Untouched(Control(Drive0, "SMART_GET_VERSION"), 2));
            table.push_back(Untouched(Control(Drive0, "SMART_RCV_DRIVE_DATA"), 1));
            break;
    }
    // Devices that are not there fail to open anyway.
    table.push_back(Full("CreateFileA *"));
    return table;
}

std::vector<sweep::Expectation> LegacyTable() {
    sweep::Expectation restoreFails = Full("SetPriorityClass NORMAL_PRIORITY_CLASS", 1);
    // Nothing else can put the class back: the one call that does so failed.
    restoreFails.PriorityClassAfter = platform::PriorityRealtime;
    return {
        Full("GetVersionExA"),  // 0 is outside the NT family too
        Full("SetPriorityClass REALTIME_PRIORITY_CLASS", 1),
        restoreFails,
        // The acquisition asks the driver again, up to ten times.
        Full(Open(LegacyDriver), 1),
        Full(Control(LegacyDriver, "1"), 1),
    };
}

// ---- The sweeps -------------------------------------------------------------------------

std::vector<ExportSweep> Sweeps() {
    const std::string ipText = "192.0.2.7";
    return {
        {"GetBindingBios", GetBindingBios, true, BiosMachine, JoinedText(BiosObjects()),
         WmiTable("SELECT * FROM Win32_BIOS", BiosObjects(), BiosNames)},
        {"GetBindingHardDrive, SMART answers", GetBindingHardDrive, true, SmartMachine, Bytes(SmartSerial),
         NtDriveTable(FirstAnswer::Smart)},
        {"GetBindingHardDrive, the SCSI miniport answers", GetBindingHardDrive, true, MiniportMachine,
         Bytes(MiniportSerial), NtDriveTable(FirstAnswer::Miniport)},
        {"GetBindingHardDrive, the storage descriptor answers", GetBindingHardDrive, true, DescriptorMachine,
         Bytes(DescriptorSerial), NtDriveTable(FirstAnswer::Descriptor)},
        {"GetBindingHardDrive, SMART in place answers", GetBindingHardDrive, true, InPlaceMachine, Bytes(SmartSerial),
         NtDriveTable(FirstAnswer::InPlace)},
        {"GetBindingHardDrive, the legacy driver answers", GetBindingHardDrive, true, LegacyMachine,
         Bytes(LegacySerial), LegacyTable()},
        {"GetBindingMacAddress",
         GetBindingMacAddress,
         true,
         AdapterMachine,
         {0xD4, 0xC3, 0xB2, 0xA1, 0x11, 0x10, 0x0F, 0x0E},
         {Untouched("GetAdaptersInfo")}},
        {"GetBindingMotherBoard", GetBindingMotherBoard, true, BaseBoardMachine, JoinedText(BaseBoardObjects()),
         WmiTable("SELECT * FROM Win32_BaseBoard", BaseBoardObjects(), BaseBoardNames)},
        {"GetBindingProcessor", GetBindingProcessor, true, ProcessorMachine, ProcessorAnswer(), ProcessorTable()},
        {"GetBindingUserName",
         GetBindingUserName,
         true,
         InstallationMachine,
         Bytes(std::string("vekuser") + '\0'),
         {Untouched("GetUserNameA")}},
        {"GetBindingVideo",
         GetBindingVideo,
         true,
         InstallationMachine,
         Bytes("PCI\\VEN_10DE&DEV_1C82&SUBSYS_00000000&REV_A1"),
         {Untouched("EnumDisplayDevicesA")}},
        {"GetBindingWindows",
         GetBindingWindows,
         true,
         InstallationMachine,
         ProductIdAnswer(),
         {
             // The old key, which holds no such value.
             Gives("GetVersionExA", OneZeroByte),
             Gives("RegOpenKeyExA " + NtKeyPath, OneZeroByte),
             Gives("RegQueryValueExA ProductId", OneZeroByte, 1),
             // The sequence keeps the size the first query reported, and one more byte.
             Gives("RegQueryValueExA ProductId", AttributeBytes(25, 0), 2),
         }},
        {"GetDisplayComputerName",
         GetDisplayComputerName,
         false,
         InstallationMachine,
         Bytes("VEKHOST"),
         {Untouched("GetComputerNameA")}},
        {"GetDisplayLocalIpV4",
         GetDisplayLocalIpV4,
         false,
         AddressMachine,
         Bytes(ipText),
         {
             Untouched("WSAStartup"),  // and without a socket layer the host name query fails
             Untouched("gethostname"),
             Untouched("gethostbyname vekhost"),
             Untouched("inet_ntoa"),
         }},
        {"GetDisplayUserName",
         GetDisplayUserName,
         false,
         InstallationMachine,
         Bytes(std::string("vekuser") + '\0'),
         {Untouched("GetUserNameA")}},
    };
}

TEST(FaultSweep, EveryExportOfTheLibraryIsSweptWithItsFraming) {
    std::set<std::pair<std::string, bool>> swept;
    for (const ExportSweep& sweep : Sweeps()) swept.insert({sweep.Name.substr(0, sweep.Name.find(',')), sweep.Binding});
    std::set<std::pair<std::string, bool>> exported;
    for (const ExportEntry& entry : ExportTable) exported.insert({entry.Name, entry.Binding});
    EXPECT_EQ(swept, exported);
}

TEST(FaultSweep, EachFailurePointOfEveryExportGivesWhatItsContractSays) {
    for (const ExportSweep& sweep : Sweeps()) sweep::RunSweep(sweep);
}

// The binding of a system DLL, which every export's platform calls go through on Windows:
// all or none at every failure point, and no allocation on any road.
TEST(FaultSweep, TheBindingOfASystemLibraryFailsWholeAtEachPointAndAllocatesNothing) {
    constexpr const char* names[] = {"GetUserNameA", "RegOpenKeyExA"};
    for (const bool searchFlagKnown : {true, false}) {
        SCOPED_TRACE(searchFlagKnown ? "a loader that knows the search flag" : "a loader before the flag");
        auto bind = [&](std::size_t failAt) {
            fake::ResetSystemLibraries();
            fake::SystemLibraries().searchFlagKnown = searchFlagKnown;
            platform::SystemFunction functions[2] = {};
            fake::ArmFailurePoints(failAt);
            const bool bound = BindSystemLibrary("advapi32.dll", names, functions);
            return std::make_pair(bound, fake::DisarmFailurePoints());
        };
        const auto [bound, clean] = bind(0);
        EXPECT_TRUE(bound);
        const std::vector<std::string> points =
            searchFlagKnown
                ? std::vector<std::string>{"LoadLibraryExA advapi32.dll", "GetProcAddress advapi32.dll!GetUserNameA",
                                           "GetProcAddress advapi32.dll!RegOpenKeyExA"}
                : std::vector<std::string>{"LoadLibraryExA advapi32.dll", "GetSystemDirectoryA",
                                           "LoadLibraryExA C:\\windows\\system32\\advapi32.dll",
                                           "GetProcAddress advapi32.dll!GetUserNameA",
                                           "GetProcAddress advapi32.dll!RegOpenKeyExA"};
        EXPECT_EQ(clean.Labels, points);  // no allocation among them
        for (std::size_t point = 1; point <= clean.Labels.size(); ++point) {
            SCOPED_TRACE(clean.Labels[point - 1]);
            const auto [boundNow, run] = bind(point);
            // A loader that knows no flag refuses it as an invalid parameter; one that fails
            // with another error is not asked again by path.
            EXPECT_FALSE(boundNow);
            EXPECT_EQ(run.Failed, point);
            EXPECT_EQ(std::count(run.Labels.begin(), run.Labels.end(), "operator new"), 0);
        }
    }
}

}  // namespace
}  // namespace vek
