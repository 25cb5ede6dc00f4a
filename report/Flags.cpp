#include "report/Flags.h"

#include <algorithm>
#include <string>

namespace vek::report {
namespace {

using enum FlagKind;
using enum Match;

// Texts that firmware, board makers and hypervisors are publicly known to report. Matched
// without regard to case; a placeholder is matched whole, a maker's name anywhere.
constexpr TextRule Texts[] = {
    // Firmware defaults: the maker filled nothing in.
    {Exact, "To be filled by O.E.M.", Placeholder, "firmware default text: the board maker filled nothing in"},
    {Exact, "To be filled by OEM", Placeholder, "firmware default text: the board maker filled nothing in"},
    {Exact, "Default string", Placeholder, "firmware default text left by the board maker"},
    {Exact, "System Product Name", Placeholder, "board maker's default product name, not set for this machine"},
    {Exact, "System manufacturer", Placeholder, "board maker's default manufacturer, not set for this machine"},
    {Exact, "System Serial Number", Placeholder, "default serial text: the same on many machines"},
    {Exact, "System Version", Placeholder, "board maker's default version text"},
    {Exact, "Base Board Serial Number", Placeholder, "default serial text: the same on many machines"},
    {Exact, "Base Board Product Name", Placeholder, "board maker's default product name"},
    {Exact, "Chassis Serial Number", Placeholder, "default serial text: the same on many machines"},
    {Exact, "Board Serial Number", Placeholder, "default serial text: the same on many machines"},
    {Prefix, "Type1 - ", Placeholder, "firmware's default field text: the board maker filled nothing in"},
    {Prefix, "Type2 - ", Placeholder, "firmware's default field text: the board maker filled nothing in"},
    {Exact, "Default System BIOS", Placeholder, "a generic BIOS name that many machines report"},
    {Exact, "Not Specified", Placeholder, "the firmware says the value was not specified"},
    {Exact, "Not Applicable", Placeholder, "the firmware says the value does not apply"},
    {Exact, "Not Available", Placeholder, "the firmware says the value is not available"},
    {Exact, "Not Defined", Placeholder, "the firmware says the value is not defined"},
    {Exact, "N/A", Placeholder, "no value: not applicable"},
    {Exact, "NA", Placeholder, "no value: not applicable"},
    {Exact, "None", Placeholder, "no value"},
    {Exact, "Unknown", Placeholder, "no value: unknown"},
    {Exact, "OEM", Placeholder, "generic maker text instead of a value"},
    {Exact, "O.E.M.", Placeholder, "generic maker text instead of a value"},
    {Exact, "Invalid", Placeholder, "the firmware marks the value invalid"},
    {Exact, "Empty", Placeholder, "the firmware says the value is empty"},
    {Exact, "Serial", Placeholder, "a field name instead of a serial number"},
    {Exact, "SerialNumber", Placeholder, "a field name instead of a serial number"},
    {Exact, "123456789", Placeholder, "counting digits: a filler serial"},
    {Exact, "0123456789", Placeholder, "counting digits: a filler serial"},
    {Exact, "1234567890", Placeholder, "counting digits: a filler serial"},
    {Exact, "03000200-0400-0500-0006-000700080009", Placeholder, "counting-byte identifier left by firmware"},
    {Exact, "12345-oem-0000001-54321", Placeholder, "the product id that Wine installs by default"},
    {Prefix, "PCI\\VEN_0000&DEV_0000", Placeholder, "a display adapter without a PCI vendor or device"},

    // Hypervisors: manufacturer, model and firmware strings.
    {Contains, "VMware", Virtual, "reported by VMware virtual machines"},
    {Contains, "VirtualBox", Virtual, "reported by VirtualBox virtual machines"},
    {Contains, "innotek", Virtual, "VirtualBox's firmware maker"},
    {Exact, "Oracle Corporation", Virtual, "VirtualBox's baseboard maker (also on Oracle's own servers)"},
    {Contains, "VBOX", Virtual, "VirtualBox's firmware version and device names"},
    {Contains, "QEMU", Virtual, "reported by QEMU virtual machines"},
    {Contains, "Bochs", Virtual, "Bochs firmware, used by QEMU and KVM"},
    {Contains, "SeaBIOS", Virtual, "open firmware of QEMU and KVM virtual machines"},
    {Contains, "OVMF", Virtual, "open UEFI firmware of QEMU and KVM virtual machines"},
    {Prefix, "Standard PC (", Virtual, "QEMU's machine types (i440FX, Q35)"},
    {Contains, "KVM", Virtual, "reported by KVM virtual machines"},
    {Contains, "Xen", Virtual, "reported by Xen virtual machines"},
    {Exact, "HVM domU", Virtual, "Xen's model of a fully virtualised guest"},
    {Exact, "Virtual Machine", Virtual, "Hyper-V's model of a guest"},
    {Contains, "Hyper-V", Virtual, "reported by Hyper-V virtual machines and devices"},
    {Prefix, "VRTUAL", Virtual, "Hyper-V's firmware version"},
    {Contains, "Parallels", Virtual, "reported by Parallels virtual machines"},
    {Contains, "Virtual Platform", Virtual, "a hypervisor's model name"},
    {Exact, "440BX Desktop Reference Platform", Virtual, "the board that VMware virtual machines report"},
    {Contains, "Amazon EC2", Virtual, "an Amazon EC2 instance"},
    {Contains, "Google Compute Engine", Virtual, "a Google Compute Engine instance"},
    {Contains, "DigitalOcean", Virtual, "a DigitalOcean instance"},
    {Contains, "Alibaba Cloud ECS", Virtual, "an Alibaba Cloud instance"},
    {Contains, "BHYVE", Virtual, "reported by bhyve virtual machines"},
    {Contains, "RHEV", Virtual, "Red Hat Virtualization guest"},
    {Contains, "OpenStack", Virtual, "an OpenStack instance"},
    {Contains, "Wine", Virtual, "supplied by the Wine compatibility layer, not by firmware"},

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

bool ContainsLetters(std::string_view text, std::string_view pattern) {
    if (pattern.size() > text.size()) return false;
    for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
        if (SameLetters(text.substr(at, pattern.size()), pattern)) return true;
    }
    return false;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool Matches(const TextRule& rule, std::string_view text) {
    switch (rule.How) {
        case Exact:
            return SameLetters(text, rule.Pattern);
        case Prefix:
            return text.size() >= rule.Pattern.size() && SameLetters(text.substr(0, rule.Pattern.size()), rule.Pattern);
        case Contains:
            return ContainsLetters(text, rule.Pattern);
    }
    return false;
}

// The value without the separators that serials and identifiers are written with.
std::string Characters(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '-' && c != '.' && c != ':' && c != '_') out += c;
    }
    return out;
}

// Placeholders that are shapes rather than texts.
void AddShapeFlags(std::string_view text, std::vector<Flag>& flags) {
    const std::string characters = Characters(text);
    constexpr std::size_t ShortestRepeat = 3;
    const bool repeated = characters.size() >= ShortestRepeat &&
                          std::all_of(characters.begin(), characters.end(), [&](char c) { return c == characters[0]; });
    const bool zeros = !characters.empty() && characters.find_first_not_of('0') == std::string::npos;
    if (zeros) {
        flags.push_back({Placeholder, "all zeros: nothing was programmed"});
    } else if (characters.size() == 1) {
        flags.push_back({Placeholder, "one character: a filler, not a serial"});
    } else if (repeated && Lower(characters[0]) == 'f') {
        flags.push_back({Placeholder, "all F: erased memory that was never programmed"});
    } else if (repeated) {
        flags.push_back({Placeholder, "one character repeated: a filler, not a serial"});
    } else if (ContainsLetters(text, "FFFFFFFF")) {
        flags.push_back({Placeholder, "a run of F: part of the value was never programmed"});
    }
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

std::vector<Flag> FlagText(std::string_view text) {
    const std::string_view value = Trimmed(text);
    if (value.empty()) return {{Empty, "nothing filled in"}};
    std::vector<Flag> flags;
    for (const TextRule& rule : Texts) {
        if (Matches(rule, value)) flags.push_back({rule.Kind, rule.Reason});
    }
    AddShapeFlags(value, flags);
    return flags;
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
