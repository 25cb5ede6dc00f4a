#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "collectors/NetworkPlatform.h"
#include "support/AttributeBytes.h"

namespace vek {

// What the packing needs of one adapter record of the IP Helper list.
struct AdapterEntry {
    std::uint32_t Type;                   // 6 is MIB_IF_TYPE_ETHERNET
    std::array<std::uint8_t, 8> Address;  // the record's hardware address field
};

// The most records the chain walk examines and the most words the packing produces.
inline constexpr std::size_t MaxAdapterRecords = 32;

// One record of the adapter list as the walk read it, recorded for a report of the parts;
// the DLL records none.
struct AdapterPart {
    AdapterEntry Entry;
    std::uint32_t AddressLength;  // how many bytes of Address the adapter uses
    std::string Description;      // the record's description text
};

using AdapterParts = std::vector<AdapterPart>;

// The records of the chain that the platform wrote into buffer in the given layout, in
// chain order, the first at offset 0. Each record's Next field holds the address of the
// following one, 0 for the last; base is the buffer's own address, from which the links
// count (modulo the layout's width of an address). A cycle or a damaged chain ends at
// MaxAdapterRecords records; a link whose record would not lie wholly inside the buffer
// ends the walk before anything outside it is read. A buffer too small for one record
// gives no records. When parts is given, each record read is also recorded there.
std::vector<AdapterEntry> ReadAdapterChain(std::span<const std::uint8_t> buffer, std::uint64_t base,
                                           const platform::AdapterRecordLayout& layout, AdapterParts* parts = nullptr);

// For each Ethernet entry in order, Address[5], Address[4], Address[3], Address[2]: the
// word of bytes 2 to 5, least significant byte first. At most 32 words.
AttributeBytes PackAdapterWords(const std::vector<AdapterEntry>& entries);

// Four bytes of the hardware address of every Ethernet adapter, in list order, read from
// one GetAdaptersInfo call into a buffer of the layout's ListSize; a list that needs more
// gives nothing. When parts is given, every record of the list is recorded there too.
AttributeBytes CollectAdapterWords(const platform::AdapterRecordLayout& layout, AdapterParts* parts = nullptr);

// The same in the layout of the platform this is built for; the second form also records
// every record of the list, in the order packed.
AttributeBytes CollectAdapterWords();
AttributeBytes CollectAdapterWords(AdapterParts* parts);

// The dotted-decimal text of the first IPv4 address of the local host name, no terminator.
AttributeBytes CollectLocalIpV4();

}  // namespace vek
