#include "report/Verdict.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ReportCases.h"
#include "report/ReportReader.h"
#include "report/ReportWriter.h"

namespace vek::report {
namespace {

using cases::Entry;

using enum VerdictKind;

// A ground as the report file writes it.
struct Ground {
    std::string Part;
    std::string Flag;  // empty for none
    std::string Reason;
    bool operator==(const Ground&) const = default;
};

std::vector<Ground> Grounds(const Verdict& verdict) {
    std::vector<Ground> grounds;
    const Json written = VerdictJson(verdict);
    for (const Json& ground : written["from"]) {
        grounds.push_back({ground["part"].get<std::string>(), ground["flag"].is_null() ? "" : ground["flag"].get<std::string>(),
                           ground["reason"].get<std::string>()});
    }
    return grounds;
}

Json FlagsJson(const std::vector<Flag>& flags) {
    Json out = Json::array();
    for (const Flag& flag : flags) out.push_back({{"flag", FlagName(flag.Kind)}, {"reason", flag.Reason}});
    return out;
}

// The part of the entry whose name, address or device is `key`.
Json& Part(Json& entry, const std::string& key) {
    for (Json& part : entry["parts"]) {
        if (part.value("name", "") == key || part.value("address", "") == key ||
            (part.value("device", "") == key && part.value("kind", "") == "drive")) {
            return part;
        }
    }
    throw std::invalid_argument("no part " + key);
}

// A part's value and the flags the report's rules give it, as the report writes them.
void SetValue(Json& part, const std::string& value) {
    part["value"] = value;
    part["flags"] = FlagsJson(FlagProperty(part["name"].get<std::string>(), value));
}

void SetDescription(Json& part, const std::string& description) {
    part["description"] = description;
    part["flags"] = FlagsJson(FlagText(description));
}

// The export's own flags, as ExportJson gives a value collected whole.
void SetWholeValueFlags(Json& entry, const std::string& value) { entry["flags"] = FlagsJson(FlagText(value)); }

TEST(BindingVerdict, ComesFromTheFlagsOfThePartsThatEnterTheDigest) {
    const struct {
        const char* name;
        const char* binding;
        std::function<void(Json&)> change;
        VerdictKind verdict;
        Ground ground;  // one of the verdict's grounds
    } cases[] = {
        {"a real BIOS serial", "GetBindingBios", [](Json&) {}, Stable, {"SerialNumber", "", "\"PF3ABCDE\""}},
        {"Wine's BIOS serial",
         "GetBindingBios",
         [](Json& e) { SetValue(Part(e, "SerialNumber"), "0"); },
         Shared,
         {"SerialNumber", "placeholder", "all zeros: nothing was programmed"}},
        {"a firmware's default serial",
         "GetBindingBios",
         [](Json& e) { SetValue(Part(e, "SerialNumber"), "System Serial Number"); },
         Shared,
         {"SerialNumber", "placeholder", "the field's own name instead of a value: nothing was filled in"}},
        {"no BIOS serial",
         "GetBindingBios",
         [](Json& e) { Part(e, "SerialNumber")["value"] = nullptr; },
         Shared,
         {"SerialNumber", "", "no value"}},
        {"a generic name beside a real serial",
         "GetBindingBios",
         [](Json& e) { SetValue(Part(e, "Name"), "Default System BIOS"); },
         Stable,
         {"SerialNumber", "", "\"PF3ABCDE\""}},
        {"a virtual machine's own serial",
         "GetBindingBios",
         [](Json& e) {
             SetValue(Part(e, "Manufacturer"), "VMware, Inc.");
             SetValue(Part(e, "SerialNumber"), "VMware-56 4d 12 34 56 78 9a bc");
         },
         Stable,
         {"Manufacturer", "virtual", "reported by VMware virtual machines"}},
        // Updating the firmware changes the properties that carry its version, whatever the
        // serial number is worth.
        {"the firmware's version, beside a real serial",
         "GetBindingBios",
         [](Json&) {},
         Stable,
         {"Name, Caption, Description, SoftwareElementID, Version", "",
          "carry the firmware's version, so this digest changes whenever the firmware is updated"}},
        {"the firmware's version, beside a placeholder serial",
         "GetBindingBios",
         [](Json& e) {
             SetValue(Part(e, "SerialNumber"), "Default string");
             Part(e, "Name")["value"] = nullptr;
         },
         Shared,
         {"Caption, Description, SoftwareElementID, Version", "",
          "carry the firmware's version, so this digest changes whenever the firmware is updated"}},
        {"a baseboard serial never filled in",
         "GetBindingMotherBoard",
         [](Json& e) { SetValue(Part(e, "SerialNumber"), "To be filled by O.E.M."); },
         Shared,
         {"SerialNumber", "placeholder", "firmware default text: the board maker filled nothing in"}},
        {"Wine's baseboard serial",
         "GetBindingMotherBoard",
         [](Json& e) { SetValue(Part(e, "SerialNumber"), "None"); },
         Shared,
         {"SerialNumber", "placeholder", "no value"}},
        {"burnt-in adapters",
         "GetBindingMacAddress",
         [](Json&) {},
         Stable,
         {"adapter 3C-7C-3F-12-34-56", "", "\"Intel(R) Ethernet Connection I219-V\""}},
        {"a VPN adapter",
         "GetBindingMacAddress",
         [](Json& e) { SetDescription(Part(e, "3C-7C-3F-12-34-56"), "TAP-Windows Adapter V9"); },
         Volatile,
         {"adapter 3C-7C-3F-12-34-56", "transient", "a VPN's virtual adapter"}},
        {"an address set by software",
         "GetBindingMacAddress",
         [](Json& e) {
             Json& part = Part(e, "3C-7C-3F-12-34-56");
             part["address"] = "02-FC-00-00-00-01";
             part["flags"] =
                 FlagsJson({{FlagKind::LocalAddress, "locally administered: set by software, not burnt in"}});
         },
         Volatile,
         {"adapter 02-FC-00-00-00-01", "locally-administered", "locally administered: set by software, not burnt in"}},
        {"a USB adapter that adds nothing",
         "GetBindingMacAddress",
         [](Json& e) {
             Json& part = Part(e, "A4-B1-C1-0D-0E-0F");
             part["ethernet"] = false;
             SetDescription(part, "USB Wireless LAN Card");
         },
         Stable,
         {"adapter 3C-7C-3F-12-34-56", "", "\"Intel(R) Ethernet Connection I219-V\""}},
        {"a drive serial",
         "GetBindingHardDrive",
         [](Json&) {},
         Stable,
         {"\\\\.\\PhysicalDrive0", "", "serial \"S4EWNX0R123456\" from QuerySmartIdentify"}},
        {"an all-F drive serial",
         "GetBindingHardDrive",
         [](Json& e) {
             Json& part = Part(e, "\\\\.\\PhysicalDrive0");
             part["text"] = "FFFFFFFF";
             part["flags"] = FlagsJson(FlagText("FFFFFFFF"));
         },
         Shared,
         {"\\\\.\\PhysicalDrive0", "placeholder", "all F: erased memory that was never programmed"}},
        {"no drive serial",
         "GetBindingHardDrive",
         [](Json& e) {
             e["written"] = nullptr;
             e["parts"] = Json::array();
             e["flags"] = FlagsJson({{FlagKind::Empty, "the collector found nothing"}});
         },
         Absent,
         {"the value", "empty", "the collector found nothing"}},
        {"a processor",
         "GetBindingProcessor",
         [](Json&) {},
         Shared,
         {"the value", "", "names a processor model: every machine with this processor gives it"}},
        {"a display adapter",
         "GetBindingVideo",
         [](Json&) {},
         Shared,
         {"the value", "", "names a display adapter model: every machine with this adapter gives it"}},
        {"Wine's display adapter",
         "GetBindingVideo",
         [](Json& e) { SetWholeValueFlags(e, "PCI\\VEN_0000&DEV_0000&SUBSYS_00000000&REV_00"); },
         Shared,
         {"the value", "placeholder", "a display adapter without a PCI vendor or device"}},
        {"a product id",
         "GetBindingWindows",
         [](Json&) {},
         Stable,
         {"the value", "", "\"00330-80000-00000-AA123\\x00\\x00\""}},
        {"Wine's product id",
         "GetBindingWindows",
         [](Json& e) { SetWholeValueFlags(e, "12345-oem-0000001-54321"); },
         Shared,
         {"the value", "placeholder", "the product id that Wine installs by default"}},
        {"a user name", "GetBindingUserName", [](Json&) {}, Stable, {"the value", "", "\"alice\\x00\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json report = cases::Base();
        Json& entry = Entry(report, c.binding);
        c.change(entry);
        const Verdict verdict = BindingVerdict(cases::Read(entry));
        EXPECT_EQ(VerdictName(verdict.Kind), VerdictName(c.verdict));
        const std::vector<Ground> grounds = Grounds(verdict);
        EXPECT_NE(std::find(grounds.begin(), grounds.end(), c.ground), grounds.end()) << VerdictLines(verdict);
    }
}

TEST(BindingVerdict, GoesIntoTheJsonAndTheRawViewWithItsGrounds) {
    Json report = cases::Base();
    Json& bios = Entry(report, "GetBindingBios");
    SetValue(Part(bios, "SerialNumber"), "0");
    const Verdict verdict = BindingVerdict(cases::Read(bios));
    EXPECT_EQ(VerdictJson(verdict),
              Json::parse(R"({"verdict": "shared", "from": [{"part": "SerialNumber", "flag": "placeholder",
                              "reason": "all zeros: nothing was programmed"},
                             {"part": "Name, Caption, Description, SoftwareElementID, Version", "flag": null,
                              "reason": "carry the firmware's version, so this digest changes whenever the firmware is updated"}]})"));
    EXPECT_EQ(VerdictLines(verdict),
              "     verdict: shared\n"
              "       SerialNumber: [placeholder] all zeros: nothing was programmed\n"
              "       Name, Caption, Description, SoftwareElementID, Version: carry the firmware's version, so this\n"
              "         digest changes whenever the firmware is updated\n");
    Json& adapters = Entry(report, "GetBindingMacAddress");
    SetDescription(Part(adapters, "3C-7C-3F-12-34-56"), "TAP-Windows Adapter V9");
    Json& drive = Entry(report, "GetBindingHardDrive");
    drive["written"] = nullptr;
    // The changed entries' verdicts as the program writes them; a report from before verdicts
    // were written has none, and the same lines are made from its parts.
    for (Json* entry : {&bios, &adapters, &drive}) (*entry)["verdict"] = VerdictJson(BindingVerdict(cases::Read(*entry)));
    Json older = report;
    for (Json& entry : older["exports"]) entry.erase("verdict");
    for (const Json* document : {&report, &older}) {
        SCOPED_TRACE(document == &older ? "without verdicts" : "with verdicts");
        // Wrapped, as every line of the raw view, to 100 columns.
        EXPECT_EQ(RelianceLines(ReadReport(*document)),
                  "\nbindings a host can rely on here (stable): GetBindingMotherBoard, GetBindingUserName,\n"
                  "  GetBindingWindows\n"
                  "  shared: GetBindingBios, GetBindingProcessor, GetBindingVideo\n"
                  "  volatile: GetBindingMacAddress\n"
                  "  absent: GetBindingHardDrive\n");
    }
    Json& local = Part(adapters, "00-E0-4C-68-00-01");
    local["flags"] = FlagsJson({{FlagKind::LocalAddress, "locally administered: set by software, not burnt in"}});
    EXPECT_EQ(VerdictLines(BindingVerdict(cases::Read(adapters))),
              "     verdict: volatile\n"
              "       adapter 3C-7C-3F-12-34-56: [transient] a VPN's virtual adapter\n"
              "       adapter 00-E0-4C-68-00-01: [locally-administered] locally administered: set by software, not\n"
              "         burnt in\n");
}

}  // namespace
}  // namespace vek::report
