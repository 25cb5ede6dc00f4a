#pragma once

// Marks that help a person judge a value the report shows: a value nobody filled in, a
// firmware placeholder, a value typical of a virtual machine, an address that is not burnt
// into the hardware, an adapter that comes and goes. They are shown beside the value and
// never change a byte of it. The lists are data, in Flags.cpp, one reason per entry.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vek::report {

enum class FlagKind {
    Empty,         // nothing filled in
    Placeholder,   // firmware or maker left its default text
    Virtual,       // typical of a virtual machine or a virtual device
    LocalAddress,  // not a burnt-in hardware address
    GroupAddress,  // a multicast or broadcast address: no single adapter owns it
    Transient,     // an adapter that usually comes and goes (VPN, USB, dock, phone)
};

// The name used in the JSON output and in the raw view: "locally-administered".
std::string_view FlagName(FlagKind kind);

// The kind of that name; nothing for a name this program does not know.
std::optional<FlagKind> FlagKindNamed(std::string_view name);

// The kind in words, for an explanation's parenthesis: "locally administered address".
std::string_view FlagWords(FlagKind kind);

struct Flag {
    FlagKind Kind;
    std::string_view Reason;  // one line, from the rule that matched

    bool operator==(const Flag&) const = default;
};

// How a rule's pattern meets a value; every way ignores ASCII case and surrounding white space.
//   Exact     the whole value, also without regard to spaces, underscores and dots, or to one
//             stray mark before it ("Default_string", "To be filled by O.E.M", "'None")
//   Word      the pattern as whole words: no letter or digit right before or after it, so that
//             "KVM" does not match inside a part number
//   Contains  anywhere, for names that no ordinary word holds ("VirtualBox")
//   Prefix    the value's start (a device id's vendor)
enum class Match { Exact, Word, Contains, Prefix };

struct TextRule {
    Match How;
    std::string_view Pattern;
    FlagKind Kind;
    std::string_view Reason;
};

// A rule over the first bytes of a hardware address.
struct AddressRule {
    std::uint8_t Prefix[3];
    std::size_t Length;  // how many bytes of Prefix count: 3 for an OUI
    FlagKind Kind;
    std::string_view Reason;
};

std::span<const TextRule> TextRules();
std::span<const AddressRule> AddressRules();

// Flags of a text value (a WMI property, a device id, an adapter's description). An empty or
// blank text is Empty and nothing else. Each rule adds at most one flag; so does each shape
// rule (all zeros, one repeated character, a run of F, a revision template never filled in, a
// field's own name).
std::vector<Flag> FlagText(std::string_view text);

// A serial number's flags: FlagText's, and one character alone is a filler (a version or
// revision of one character is real).
std::vector<Flag> FlagSerial(std::string_view text);

// A WMI property's flags: FlagSerial's for a serial number, FlagText's for the others.
std::vector<Flag> FlagProperty(std::string_view name, std::string_view value);

// Flags of a hardware address of `address.size()` bytes (6 for Ethernet).
std::vector<Flag> FlagAddress(std::span<const std::uint8_t> address);

}  // namespace vek::report
