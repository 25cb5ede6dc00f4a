#include "report/Flags.h"

#include <algorithm>
#include <string>

namespace vek::report {
namespace {

using enum FlagKind;
using enum Match;

// Texts that firmware, board makers, hypervisors and the stacks that run them are publicly
// known to report. A placeholder is matched whole; a hypervisor's name as a whole word or as
// its exact value, for short names occur inside part numbers and product families.
constexpr TextRule Texts[] = {
    // Firmware defaults: the maker filled nothing in. A field's own name as its value is a
    // shape of its own (FieldNameFlag).
    {Exact, "To be filled by O.E.M.", Placeholder, "firmware default text: the board maker filled nothing in"},
    {Exact, "Default string", Placeholder, "firmware default text left by the board maker"},
    {Prefix, "Type1 - ", Placeholder, "firmware's default field text: the board maker filled nothing in"},
    {Prefix, "Type2 - ", Placeholder, "firmware's default field text: the board maker filled nothing in"},
    {Exact, "Default System BIOS", Placeholder, "a generic BIOS name that many machines report"},
    {Exact, "Not Specified", Placeholder, "the firmware says the value was not specified"},
    {Exact, "Not Applicable", Placeholder, "the firmware says the value does not apply"},
    {Exact, "Not Available", Placeholder, "the firmware says the value is not available"},
    {Exact, "Not Defined", Placeholder, "the firmware says the value is not defined"},
    {Exact, "TBD", Placeholder, "\"to be determined\": the maker never set it"},
    {Exact, "To be determined", Placeholder, "\"to be determined\": the maker never set it"},
    {Exact, "N/A", Placeholder, "no value: not applicable"},
    {Exact, "NA", Placeholder, "no value: not applicable"},
    {Exact, "None", Placeholder, "no value"},
    {Exact, "Unknown", Placeholder, "no value: unknown"},
    {Exact, "OEM", Placeholder, "generic maker text instead of a value"},
    {Exact, "Invalid", Placeholder, "the firmware marks the value invalid"},
    {Exact, "Empty", Placeholder, "the firmware says the value is empty"},
    {Contains, "$(", Placeholder, "an unexpanded template macro: the firmware's build never filled it in"},
    {Exact, "123456789", Placeholder, "counting digits: a filler serial"},
    {Exact, "0123456789", Placeholder, "counting digits: a filler serial"},
    {Exact, "1234567890", Placeholder, "counting digits: a filler serial"},
    {Exact, "03000200-0400-0500-0006-000700080009", Placeholder, "counting-byte identifier left by firmware"},
    {Exact, "12345-oem-0000001-54321", Placeholder, "the product id that Wine installs by default"},
    {Prefix, "PCI\\VEN_0000&DEV_0000", Placeholder, "a display adapter without a PCI vendor or device"},

    // QEMU, whatever stack runs it: its board and machine defaults are the maker "QEMU", the
    // machine type's description as product and its name as version. Distributions name
    // their own machine types ("pc-q35-rhel8.6.0", "Ubuntu 22.04 PC (Q35 + ICH9, 2009)").
    {Word, "QEMU", Virtual, "reported by QEMU virtual machines"},
    {Contains, "(i440FX + PIIX, 1996)", Virtual, "QEMU's i440FX machine type, as its guests' board and model"},
    {Contains, "(Q35 + ICH9, 2009)", Virtual, "QEMU's Q35 machine type, as its guests' board and model"},
    {Prefix, "pc-i440fx-", Virtual, "the name of a QEMU i440FX machine type, as its guests' board version"},
    {Prefix, "pc-q35-", Virtual, "the name of a QEMU Q35 machine type, as its guests' board version"},
    {Word, "KVM", Virtual, "reported by KVM virtual machines"},
    {Word, "Bochs", Virtual, "Bochs firmware, used by QEMU and KVM"},
    {Contains, "SeaBIOS", Virtual, "open firmware of QEMU and KVM virtual machines"},
    {Word, "OVMF", Virtual, "open UEFI firmware of QEMU and KVM virtual machines"},
    // Stacks that write their own name into the guest's board: Red Hat's QEMU builds, and the
    // container managers that also run virtual machines. None of these makes boards.
    {Exact, "Red Hat", Virtual, "the board maker of guests of Red Hat's QEMU builds"},
    {Exact, "Canonical Ltd.", Virtual, "the board maker of LXD's virtual machines"},
    {Exact, "LXD", Virtual, "the board of LXD's virtual machines"},
    {Exact, "LinuxContainers", Virtual, "the board maker of Incus' virtual machines"},
    {Exact, "Incus", Virtual, "the board of Incus' virtual machines"},
    {Exact, "AHV", Virtual, "the model of Nutanix AHV virtual machines"},
    {Word, "RHEV", Virtual, "Red Hat Virtualization guest"},
    {Word, "oVirt", Virtual, "an oVirt guest"},
    {Contains, "OpenStack", Virtual, "an OpenStack instance"},

    // Other hypervisors' makers, models and firmware. VirtualBox's board maker is also the
    // maker of real servers: its product and firmware tell its guests.
    {Contains, "VMware", Virtual, "reported by VMware virtual machines"},
    {Contains, "VirtualBox", Virtual, "reported by VirtualBox virtual machines"},
    {Word, "innotek", Virtual, "VirtualBox's firmware maker"},
    {Word, "VBOX", Virtual, "VirtualBox's firmware version and device names"},
    {Word, "Xen", Virtual, "reported by Xen virtual machines"},
    {Contains, "XenServer", Virtual, "a XenServer guest's device"},
    {Exact, "HVM domU", Virtual, "Xen's model of a fully virtualised guest"},
    {Exact, "Virtual Machine", Virtual, "Hyper-V's model of a guest"},
    {Contains, "Hyper-V", Virtual, "reported by Hyper-V virtual machines and devices"},
    {Prefix, "VRTUAL", Virtual, "Hyper-V's firmware version"},
    {Contains, "Parallels", Virtual, "reported by Parallels virtual machines"},
    {Contains, "Virtual Platform", Virtual, "a hypervisor's model name"},
    {Exact, "440BX Desktop Reference Platform", Virtual, "the board that VMware virtual machines report"},
    {Word, "BHYVE", Virtual, "reported by bhyve virtual machines"},
    // The clouds' own board and model names.
    {Contains, "Amazon EC2", Virtual, "an Amazon EC2 instance"},
    {Contains, "Google Compute Engine", Virtual, "a Google Compute Engine instance"},
    {Contains, "DigitalOcean", Virtual, "a DigitalOcean instance"},
    {Contains, "Alibaba Cloud ECS", Virtual, "an Alibaba Cloud instance"},
    {Word, "Wine", Virtual, "supplied by the Wine compatibility layer, not by firmware"},

    // Display adapters of hypervisors, by device id (PCI vendor and device).
    {Prefix, "PCI\\VEN_15AD", Virtual, "VMware's virtual display adapter (vendor 15AD)"},
    {Prefix, "PCI\\VEN_80EE", Virtual, "VirtualBox's virtual display adapter (vendor 80EE)"},
    {Prefix, "PCI\\VEN_1234&DEV_1111", Virtual, "QEMU's standard VGA (1234:1111)"},
    {Prefix, "PCI\\VEN_1AF4", Virtual, "a virtio device (vendor 1AF4)"},
    {Prefix, "PCI\\VEN_1B36", Virtual, "QEMU's QXL display (vendor 1B36)"},
    {Prefix, "PCI\\VEN_1013&DEV_00B8", Virtual, "Cirrus GD5446, the card QEMU emulates"},
    {Prefix, "PCI\\VEN_5333&DEV_8811", Virtual, "S3 Trio, the card Virtual PC emulates"},
    {Prefix, "PCI\\VEN_1414&DEV_5353", Virtual, "the S3 card that Hyper-V emulates (1414:5353)"},
    {Prefix, "PCI\\VEN_1AB8", Virtual, "Parallels' virtual devices (vendor 1AB8)"},
    {Prefix, "PCI\\VEN_5853", Virtual, "Xen's platform devices (vendor 5853)"},
    {Prefix, "VMBUS\\", Virtual, "a Hyper-V synthetic device"},
    {Contains, "SVGA", Virtual, "a hypervisor's SVGA display adapter"},

    // Adapters that a host does not always have.
    {Contains, "TAP-Windows", Transient, "a VPN's virtual adapter"},
    {Contains, "VPN", Transient, "a VPN's virtual adapter"},
    {Contains, "WireGuard", Transient, "a VPN's virtual adapter"},
    {Contains, "Virtual Ethernet", Virtual, "a hypervisor's virtual adapter"},
    {Contains, "Host-Only", Virtual, "a hypervisor's host-only adapter"},
    {Contains, "vmxnet", Virtual, "VMware's paravirtual adapter"},
    {Contains, "VirtIO", Virtual, "a virtio adapter of QEMU and KVM guests"},
    {Contains, "Elastic Network Adapter", Virtual, "an Amazon EC2 instance's adapter"},
    {Contains, "AWS PV", Virtual, "an Amazon EC2 instance's paravirtual device"},
    {Contains, "Loopback", Virtual, "a loopback adapter, not hardware"},
    {Contains, "Miniport", Virtual, "a software miniport, not hardware"},
    {Contains, "USB", Transient, "a USB adapter (dock, dongle, phone): unplugged, it is gone"},
    {Contains, "Dock", Transient, "a docking station's adapter: undocked, it is gone"},
    {Contains, "Bluetooth", Transient, "a Bluetooth network adapter"},
    {Contains, "Remote NDIS", Transient, "a phone or device shared over USB"},
};

// Address prefixes (OUIs) that hypervisors give their virtual adapters.
constexpr AddressRule Addresses[] = {
    {{0x00, 0x05, 0x69}, 3, Virtual, "VMware (OUI 00-05-69)"},
    {{0x00, 0x0C, 0x29}, 3, Virtual, "VMware (OUI 00-0C-29)"},
    {{0x00, 0x1C, 0x14}, 3, Virtual, "VMware (OUI 00-1C-14)"},
    {{0x00, 0x50, 0x56}, 3, Virtual, "VMware (OUI 00-50-56)"},
    {{0x08, 0x00, 0x27}, 3, Virtual, "VirtualBox (OUI 08-00-27)"},
    {{0x0A, 0x00, 0x27}, 3, Virtual, "VirtualBox host-only adapter (0A-00-27)"},
    {{0x52, 0x54, 0x00}, 3, Virtual, "QEMU and KVM (52-54-00)"},
    {{0x00, 0x16, 0x3E}, 3, Virtual, "Xen (OUI 00-16-3E)"},
    {{0x00, 0x15, 0x5D}, 3, Virtual, "Hyper-V (OUI 00-15-5D)"},
    {{0x00, 0x03, 0xFF}, 3, Virtual, "Virtual PC (OUI 00-03-FF)"},
    {{0x00, 0x1C, 0x42}, 3, Virtual, "Parallels (OUI 00-1C-42)"},
    {{0x00, 0x0F, 0x4B}, 3, Virtual, "Virtual Iron (OUI 00-0F-4B)"},
    {{0x00, 0x21, 0xF6}, 3, Virtual, "Oracle VM (OUI 00-21-F6)"},
    {{0x02, 0x42}, 2, Virtual, "a container bridge (02-42)"},
};

constexpr unsigned char Lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithLetters(std::string_view text, std::string_view pattern) {
    return text.size() >= pattern.size() && SameLetters(text.substr(0, pattern.size()), pattern);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A letter or digit; a byte of a UTF-8 sequence counts as part of a letter.
bool IsAlphanumeric(char c) {
    const unsigned char lower = Lower(static_cast<unsigned char>(c));
    return IsDigit(c) || (lower >= 'a' && lower <= 'z') || lower >= 0x80;
}

// Each place where pattern occurs in text, tested by `at`.
template <typename Test>
bool AnyOccurrence(std::string_view text, std::string_view pattern, Test at) {
    if (pattern.size() > text.size()) return false;
    for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        if (SameLetters(text.substr(i, pattern.size()), pattern) && at(i)) return true;
    }
    return false;
}

bool ContainsLetters(std::string_view text, std::string_view pattern) {
    return AnyOccurrence(text, pattern, [](std::size_t) { return true; });
}

bool ContainsWord(std::string_view text, std::string_view word) {
    return AnyOccurrence(text, word, [&](std::size_t at) {
        const std::size_t end = at + word.size();
        return (at == 0 || !IsAlphanumeric(text[at - 1])) && (end == text.size() || !IsAlphanumeric(text[end]));
    });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A text as a template filled it, or as someone retyped it: lower case, without spaces,
// underscores and dots ("To_be_filled_by_O.E.M" and "To be filled by OEM" are one text).
std::string Folded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (!IsBlank(c) && c != '_' && c != '.') out += static_cast<char>(Lower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The value folded, and folded without one stray mark before it ("'Default string").
struct FoldedValue {
    std::string Whole, AfterMark;
};

FoldedValue FoldedForms(std::string_view value) {
    FoldedValue out{Folded(value), {}};
    if (!value.empty() && !IsAlphanumeric(value.front())) out.AfterMark = Folded(value.substr(1));
    return out;
}

bool IsForm(const FoldedValue& value, std::string_view folded) {
    return value.Whole == folded || (!value.AfterMark.empty() && value.AfterMark == folded);
}

bool Matches(const TextRule& rule, std::string_view text, const FoldedValue& folded) {
    switch (rule.How) {
        case Exact:
            return IsForm(folded, Folded(rule.Pattern));
        case Word:
            return ContainsWord(text, rule.Pattern);
        case Prefix:
            return StartsWithLetters(text, rule.Pattern);
        case Contains:
            return ContainsLetters(text, rule.Pattern);
    }
    return false;
}

// Templates name their fields "<owner> <field>" ("Base Board Version", "System Serial
// Number", "Chassis Manufacture"); a template never filled in gives the name as the value.
constexpr std::string_view FieldOwners[] = {"", "System", "Base Board", "Board", "Mother Board", "Chassis", "BIOS"};
constexpr std::string_view FieldNames[] = {"Manufacturer", "Manufacture", "Vendor",        "Product Name", "Product",
                                           "Name",         "Version",     "Serial Number", "Serial",       "SKU",
                                           "SKU Number",   "Asset Tag",   "Family"};

bool IsFieldName(const FoldedValue& value) {
    for (const std::string_view owner : FieldOwners) {
        for (const std::string_view field : FieldNames) {
            if (IsForm(value, Folded(owner) + Folded(field))) return true;
        }
    }
    return false;
}

// A revision whose digits a template left as x: "x.x", "1.XX", "Rev X.0x", "REV:1.xx". At
// least two groups of digits and x joined by dots, one x among them; "X570" or "Rev 1.02"
// are real.
bool IsUnfilledRevision(std::string_view text) {
    for (const std::string_view word : {"revision", "version", "rev", "ver", "v"}) {
        if (StartsWithLetters(text, word)) {
            text.remove_prefix(word.size());
            break;
        }
    }
    while (!text.empty() && (IsBlank(text.front()) || text.front() == ':' || text.front() == '.'))
        text.remove_prefix(1);
    bool unfilled = false;
    bool inGroup = false;
    int groups = 0;
    for (const char c : text) {
        if (c == '.') {
            if (!inGroup) return false;
            inGroup = false;
        } else if (IsDigit(c) || c == 'x' || c == 'X') {
            if (!inGroup) ++groups;
            inGroup = true;
            unfilled = unfilled || c == 'x' || c == 'X';
        } else {
            return false;
        }
    }
    return unfilled && inGroup && groups >= 2;
}

// The value without the separators that serials and identifiers are written with.
std::string Characters(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '-' && c != '.' && c != ':' && c != '_') out += c;
    }
    return out;
}

// Placeholders that are shapes rather than texts: at most one of the chain, and a field's name.
void AddShapeFlags(std::string_view text, const FoldedValue& folded, bool serial, std::vector<Flag>& flags) {
    const std::string characters = Characters(text);
    constexpr std::size_t ShortestRepeat = 3;
    const bool repeated = characters.size() >= ShortestRepeat &&
                          std::all_of(characters.begin(), characters.end(), [&](char c) { return c == characters[0]; });
    // One character alone is judged only where a serial number belongs: "0" or "1" is a real
    // revision.
    const bool zeros =
        characters.size() >= (serial ? 1u : 2u) && characters.find_first_not_of('0') == std::string::npos;
    if (zeros) {
        flags.push_back({Placeholder, "all zeros: nothing was programmed"});
    } else if (IsUnfilledRevision(text)) {
        flags.push_back({Placeholder, "a revision template whose digits were never filled in"});
    } else if (serial && characters.size() == 1) {
        flags.push_back({Placeholder, "one character: a filler, not a serial"});
    } else if (repeated && Lower(characters[0]) == 'f') {
        flags.push_back({Placeholder, "all F: erased memory that was never programmed"});
    } else if (repeated) {
        flags.push_back({Placeholder, "one character repeated: a filler, not a serial"});
    } else if (ContainsLetters(text, "FFFFFFFF")) {
        flags.push_back({Placeholder, "a run of F: part of the value was never programmed"});
    }
    if (IsFieldName(folded))
        flags.push_back({Placeholder, "the field's own name instead of a value: nothing was filled in"});
}

std::vector<Flag> FlagValue(std::string_view text, bool serial) {
    const std::string_view value = Trimmed(text);
    if (value.empty()) return {{Empty, "nothing filled in"}};
    const FoldedValue folded = FoldedForms(value);
    std::vector<Flag> flags;
    for (const TextRule& rule : Texts) {
        if (Matches(rule, value, folded)) flags.push_back({rule.Kind, rule.Reason});
    }
    AddShapeFlags(value, folded, serial, flags);
    return flags;
}

// Each kind's name and words, in the order of the enumeration.
constexpr struct {
    FlagKind Kind;
    std::string_view Name;
    std::string_view Words;
} Kinds[] = {
    {Empty, "empty", "empty"},
    {Placeholder, "placeholder", "placeholder"},
    {Virtual, "virtual", "virtual"},
    {LocalAddress, "locally-administered", "locally administered address"},
    {GroupAddress, "group-address", "group address"},
    {Transient, "transient", "comes and goes"},
};

}  // namespace

std::string_view FlagName(FlagKind kind) {
    for (const auto& k : Kinds) {
        if (k.Kind == kind) return k.Name;
    }
    return "unknown";
}

std::optional<FlagKind> FlagKindNamed(std::string_view name) {
    for (const auto& k : Kinds) {
        if (k.Name == name) return k.Kind;
    }
    return std::nullopt;
}

std::string_view FlagWords(FlagKind kind) {
    for (const auto& k : Kinds) {
        if (k.Kind == kind) return k.Words;
    }
    return "unknown";
}

std::span<const TextRule> TextRules() { return Texts; }

std::span<const AddressRule> AddressRules() { return Addresses; }

std::vector<Flag> FlagText(std::string_view text) { return FlagValue(text, false); }

std::vector<Flag> FlagSerial(std::string_view text) { return FlagValue(text, true); }

std::vector<Flag> FlagProperty(std::string_view name, std::string_view value) {
    return name == "SerialNumber" ? FlagSerial(value) : FlagText(value);
}

std::vector<Flag> FlagAddress(std::span<const std::uint8_t> address) {
    if (address.empty()) return {{Empty, "no hardware address"}};
    std::vector<Flag> flags;
    if (std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; })) {
        flags.push_back({Placeholder, "all-zero address: none was programmed"});
        return flags;
    }
    if (std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0xFF; })) {
        flags.push_back({Placeholder, "all-ones address: the broadcast address, not an adapter's"});
        return flags;
    }
    if (address[0] & 0x02) flags.push_back({LocalAddress, "locally administered: set by software, not burnt in"});
    if (address[0] & 0x01) flags.push_back({GroupAddress, "a group address: no adapter owns it"});
    for (const AddressRule& rule : Addresses) {
        if (address.size() >= rule.Length && std::equal(rule.Prefix, rule.Prefix + rule.Length, address.begin())) {
            flags.push_back({rule.Kind, rule.Reason});
        }
    }
    return flags;
}

}  // namespace vek::report
