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

enum class Match { Exact, Contains, Prefix };

// A rule over a text, compared without regard to ASCII case and surrounding white space.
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

// Flags of a text value (a WMI property, a drive serial, a device id, an adapter's
// description). An empty or blank text is Empty and nothing else. Each rule adds at most one
// flag; so does each shape rule (all zeros, one repeated character, a run of F).
std::vector<Flag> FlagText(std::string_view text);

// Flags of a hardware address of `address.size()` bytes (6 for Ethernet).
std::vector<Flag> FlagAddress(std::span<const std::uint8_t> address);

}  // namespace vek::report
