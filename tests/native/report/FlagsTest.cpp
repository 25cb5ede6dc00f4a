#include "report/Flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace vek::report {
namespace {

using enum FlagKind;

std::set<FlagKind> Kinds(const std::vector<Flag>& flags) {
    std::set<FlagKind> kinds;
    for (const Flag& flag : flags) kinds.insert(flag.Kind);
    return kinds;
}

TEST(FlagText, MarksPlaceholdersVirtualMachinesAndBlanks) {
    const struct {
        const char* text;
        std::set<FlagKind> kinds;
    } cases[] = {
        {"To be filled by O.E.M.", {Placeholder}},
        {"  TO BE FILLED BY O.E.M.\t", {Placeholder}},
        {"Default string", {Placeholder}},
        {"", {Empty}},
        {"   ", {Empty}},
        {"000000000000", {Placeholder}},
        {"0000-0000 0000", {Placeholder}},
        {"FFFFFFFF", {Placeholder}},
        {"ffff-ffff", {Placeholder}},
        {"1111111", {Placeholder}},
        {"XXXXXXXXXXXX", {Placeholder}},
        {"WD-FFFFFFFFFFFF12", {Placeholder}},
        {"VMware, Inc.", {Virtual}},
        {"VMware-56 4d 12 34 56 78 9a bc", {Virtual}},
        {"innotek GmbH", {Virtual}},
        {"The Wine Project", {Virtual}},
        {"PCI\\VEN_15AD&DEV_0405&SUBSYS_040515AD&REV_00", {Virtual}},
        {"pci\\ven_80ee&dev_beef", {Virtual}},
        {"TAP-Windows Adapter V9", {Transient}},
        {"Hyper-V Virtual Ethernet Adapter", {Virtual}},
        // What Wine's firmware tables give (the BIOS serial of `make run`) and other firmware
        // that nobody filled in.
        {"00", {Placeholder}},
        {"Default System BIOS", {Placeholder}},
        {"Type2 - Board Serial Number", {Placeholder}},
        // The boards, firmware and devices that hypervisors give their guests.
        {"440BX Desktop Reference Platform", {Virtual}},
        {"Standard PC (Q35 + ICH9, 2009)", {Virtual}},
        {"Rev X.0x", {Placeholder}},
        {"VBOX   - 1", {Virtual}},
        {"EFI Development Kit II / OVMF", {Virtual}},
        {"PCI\\VEN_1414&DEV_5353&SUBSYS_00000000&REV_00", {Virtual}},
        {"PCI\\VEN_1AB8&DEV_4005", {Virtual}},
        {"vmxnet3 Ethernet Adapter", {Virtual}},
        {"Red Hat VirtIO Ethernet Adapter", {Virtual}},
        {"Amazon Elastic Network Adapter", {Virtual}},
        // Real values stay unmarked: a prefix rule does not match inside a text, a
        // placeholder does not match a longer text, and two repeated characters are too few.
        {"Intel(R) Ethernet Connection I219-V", {}},
        {"M80-C4001234567", {}},
        {"PCI\\VEN_10DE&DEV_1C82&SUBSYS_11BF1043&REV_A1", {}},
        {"ROOT\\PCI\\VEN_15AD", {}},
        {"None of these", {}},
        {"AA", {}},
        {"1.0", {}},
        {"Standard PC", {}},
        {"PCI\\VEN_1414&DEV_008C", {}},
        {"S4EWNX0R123456", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Kinds(FlagText(c.text)), c.kinds);
    }
}

bool HasKind(const std::vector<Flag>& flags, FlagKind kind) {
    return std::any_of(flags.begin(), flags.end(), [&](const Flag& flag) { return flag.Kind == kind; });
}

// Per rule, values as real firmware gives them, each beside the near-miss that must not get
// the flag: a real board, model or revision that looks like it.
struct RuleCase {
    const char* rule;
    const char* flagged;
    const char* nearMiss;
};

void ExpectRuleCases(FlagKind kind, std::span<const RuleCase> cases) {
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + ": \"" + c.flagged + "\" against \"" + c.nearMiss + "\"");
        EXPECT_TRUE(HasKind(FlagText(c.flagged), kind));
        EXPECT_FALSE(HasKind(FlagText(c.nearMiss), kind));
    }
}

// Short hypervisor names are whole words or exact values: part numbers and product families
// hold the same letters.
TEST(FlagText, MatchesHypervisorNamesAsWholeWords) {
    const RuleCase cases[] = {
        {"KVM", "KVM", "0KVMH4"},
        {"KVM", "KVM Virtual Machine", "SKVM2A01"},
        {"Xen", "Xen", "Xenia 14"},
        {"Xen", "Xen - 0", "XENON 15 PRO"},
        {"QEMU", "rel-1.16.3-0-ga6ed6b701f0a-prebuilt.qemu.org", "QEMUX1"},
        {"Bochs", "BOCHS  - 1", "BOCHSTEC Inc."},
        {"VBOX", "VBOX   - 1", "EVBOX-2"},
        {"OVMF", "EFI Development Kit II / OVMF", "OVMFX"},
        {"Wine", "The Wine Project", "Twinead Corp."},
        // VirtualBox's board maker also makes real servers: the product tells its guests.
        {"VirtualBox", "VirtualBox", "Oracle Corporation"},
    };
    ExpectRuleCases(Virtual, cases);
}

// QEMU's machine types and the names its management stacks write into their guests' boards.
TEST(FlagText, MarksTheMachineTypesAndStacksOfQemuGuests) {
    const RuleCase cases[] = {
        {"i440FX machine", "Standard PC (i440FX + PIIX, 1996)", "Standard PC"},
        {"Q35 machine", "Standard PC (Q35 + ICH9, 2009)", "DQ35JO"},
        {"a distribution's Q35 machine", "RHEL-8.6.0 PC (Q35 + ICH9, 2009)", "Q35 Express"},
        {"a distribution's Q35 machine", "Ubuntu 22.04 PC (Q35 + ICH9, 2009)", "ICH9R"},
        {"i440FX machine name", "pc-i440fx-8.2", "i440FX"},
        {"Q35 machine name", "pc-q35-7.2", "PC-Q3500"},
        {"a distribution's machine name", "pc-q35-rhel8.6.0", "pcq35"},
        {"Red Hat's builds", "Red Hat", "Red Hatch Systems"},
        {"LXD", "Canonical Ltd.", "Canonical"},
        {"LXD", "LXD", "LXD-2400"},
        {"Incus", "LinuxContainers", "Linux Containers Appliance 2"},
        {"Incus", "Incus", "Incus Board 3"},
        {"Nutanix AHV", "AHV", "AHV-2"},
        {"oVirt", "oVirt Node", "oVirtual"},
    };
    ExpectRuleCases(Virtual, cases);
}

// Templates that nobody filled in, and the known defaults as firmware gets them slightly wrong.
TEST(FlagText, MarksTemplatesAndNearMissesOfTheKnownDefaults) {
    const RuleCase cases[] = {
        {"revision template", "x.x", "1.0"},
        {"revision template", "Rev X.0x", "Rev 1.02"},
        {"revision template", "Rev 1.xx", "Rev A"},
        {"revision template", "1.XX", "X570"},
        {"revision template", "REV:1.0X", "0x1F"},
        {"a field's name", "Base Board Version", "Base Board"},
        {"a field's name", "System Serial Number", "SN-1234-5678"},
        {"a field's name", "Chassis Manufacture", "Chassis 3"},
        {"a field's name", "BaseBoard_SerialNumber", "Board 1.0"},
        {"TBD", "TBD", "TBD-47"},
        {"TBD", "T.B.D.", "TBD1234"},
        {"template macro", "$(DEFAULT_STRING)", "$100"},
        {"missing final dot", "To be filled by O.E.M", "To be filled"},
        {"a stray mark before it", "`To be filled by O.E.M.", "xTo be filled by O.E.M."},
        {"another case", "DEFAULT STRING", "Default string 2"},
        {"underscores for spaces", "Default_string", "Default-strings"},
        {"underscores for spaces", "Not_Specified", "Not Specified Yet"},
    };
    ExpectRuleCases(Placeholder, cases);
}

// One character is a filler where a serial number belongs; a version or a revision of one
// character is real.
TEST(FlagProperty, MarksOneCharacterAsAFillerOnlyInASerialNumber) {
    const struct {
        const char* property;
        const char* value;
        bool placeholder;
    } cases[] = {
        {"SerialNumber", "X", true}, {"SerialNumber", "1", true}, {"SerialNumber", "XY12", false},
        {"Version", "1", false},     {"Version", "A", false},     {"Version", "x.x", true},
        {"Product", "X", false},     {"Version", "0", false},     {"SerialNumber", "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " \"" + c.value + "\"");
        EXPECT_EQ(HasKind(FlagProperty(c.property, c.value), Placeholder), c.placeholder);
    }
    // A drive's serial is a serial number too.
    EXPECT_TRUE(HasKind(FlagSerial("X"), Placeholder));
    EXPECT_FALSE(HasKind(FlagText("X"), Placeholder));
}

TEST(FlagText, GivesTheReasonOfEachRuleThatMatches) {
    const auto flags = FlagText("VMware Virtual Platform");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].Reason, "reported by VMware virtual machines");
    EXPECT_EQ(flags[1].Reason, "a hypervisor's model name");
}

// The lists are data: every entry must match the very text it names, with a reason of one line.
TEST(FlagRules, EachTextRuleMatchesItsOwnPatternWithAOneLineReason) {
    for (const TextRule& rule : TextRules()) {
        SCOPED_TRACE(std::string(rule.Pattern));
        EXPECT_FALSE(rule.Pattern.empty());
        EXPECT_FALSE(rule.Reason.empty());
        EXPECT_EQ(rule.Reason.find('\n'), std::string_view::npos);
        const auto flags = FlagText(std::string(rule.Pattern) + (rule.How == Match::Exact ? "" : " 1"));
        EXPECT_NE(std::find(flags.begin(), flags.end(), Flag{rule.Kind, rule.Reason}), flags.end());
    }
}

TEST(FlagRules, EachAddressRuleMatchesItsOwnPrefix) {
    for (const AddressRule& rule : AddressRules()) {
        SCOPED_TRACE(std::string(rule.Reason));
        EXPECT_FALSE(rule.Reason.empty());
        ASSERT_TRUE(rule.Length >= 2 && rule.Length <= 3);
        std::uint8_t address[6] = {0, 0, 0, 0x12, 0x34, 0x56};
        std::copy(rule.Prefix, rule.Prefix + rule.Length, address);
        if (rule.Length == 2) address[2] = 0xAC;
        const auto flags = FlagAddress(address);
        EXPECT_NE(std::find(flags.begin(), flags.end(), Flag{rule.Kind, rule.Reason}), flags.end());
    }
}

TEST(FlagAddress, MarksHypervisorRangesAndAddressesNotBurntIn) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> address;
        std::set<FlagKind> kinds;
    } cases[] = {
        {"a maker's address", {0x3C, 0x7C, 0x3F, 0x12, 0x34, 0x56}, {}},
        {"VMware", {0x00, 0x0C, 0x29, 0xAB, 0xCD, 0xEF}, {Virtual}},
        {"VirtualBox", {0x08, 0x00, 0x27, 0x01, 0x02, 0x03}, {Virtual}},
        {"Hyper-V", {0x00, 0x15, 0x5D, 0x01, 0x02, 0x03}, {Virtual}},
        {"QEMU, also locally administered", {0x52, 0x54, 0x00, 0x12, 0x34, 0x56}, {Virtual, LocalAddress}},
        {"a container bridge", {0x02, 0x42, 0xAC, 0x11, 0x00, 0x02}, {Virtual, LocalAddress}},
        {"a randomised address", {0x06, 0x11, 0x22, 0x33, 0x44, 0x55}, {LocalAddress}},
        {"a group address", {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}, {GroupAddress}},
        {"a locally administered group address", {0x03, 0x00, 0x00, 0x00, 0x00, 0x01}, {LocalAddress, GroupAddress}},
        {"next to a VMware range", {0x00, 0x0C, 0x2A, 0x00, 0x00, 0x01}, {}},
        {"all zeros", {0, 0, 0, 0, 0, 0}, {Placeholder}},
        {"all ones", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {Placeholder}},
        {"no address", {}, {Empty}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kinds(FlagAddress(c.address)), c.kinds);
    }
}

}  // namespace
}  // namespace vek::report
