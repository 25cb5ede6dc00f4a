#include "collectors/NetworkIdentity.h"

#include <cstring>

#include "collectors/NetworkPlatform.h"
#include "support/ByteOrder.h"

namespace vek {
namespace {

constexpr std::uint32_t HostNameSize = 64;
constexpr std::size_t LongestAddressText = 15;  // 255.255.255.255

// A record is read only when every field the walk reads lies inside the buffer.
constexpr std::uint32_t ReadExtent(const platform::AdapterRecordLayout& layout) { return layout.TypeOffset + 4; }

// The walk relies on Type ending the fields it reads and on the buffer holding one record.
constexpr bool WalkFits(const platform::AdapterRecordLayout& layout) {
    return layout.NextOffset + layout.NextWidth <= layout.TypeOffset && layout.AddressOffset + 8 <= layout.TypeOffset &&
           layout.DescriptionOffset + platform::AdapterDescriptionSize <= layout.TypeOffset &&
           layout.AddressLengthOffset + 4 <= layout.TypeOffset && ReadExtent(layout) <= layout.ListSize &&
           layout.ListSize <= platform::LargestAdapterListSize;
}
static_assert(WalkFits(platform::AdapterLayout32) && WalkFits(platform::AdapterLayout64));

void RecordAdapterPart(std::span<const std::uint8_t> buffer, std::size_t offset, const AdapterEntry& entry,
                       const platform::AdapterRecordLayout& layout, AdapterParts& parts) {
    const auto* description = reinterpret_cast<const char*>(buffer.data() + offset + layout.DescriptionOffset);
    parts.push_back({entry, little_endian::Read32(buffer, offset + layout.AddressLengthOffset),
                     std::string(description, strnlen(description, platform::AdapterDescriptionSize))});
}

}  // namespace

// Next holds an address that the platform wrote into this same buffer, so the following
// record lies at Next minus the buffer's address, counted modulo the width of an address in
// the layout.
std::vector<AdapterEntry> ReadAdapterChain(std::span<const std::uint8_t> buffer, std::uint64_t base,
                                           const platform::AdapterRecordLayout& layout, AdapterParts* parts) {
    const std::uint64_t addressMask = layout.NextWidth == 8 ? ~std::uint64_t{0} : std::uint64_t{0xFFFFFFFF};
    base &= addressMask;
    if (buffer.size() < ReadExtent(layout)) return {};
    const std::uint64_t lastStart = buffer.size() - ReadExtent(layout);
    std::vector<AdapterEntry> entries;
    std::size_t offset = 0;
    // A cycle or a damaged chain ends at the record limit; a link that leaves the buffer
    // ends the walk before anything outside it is read.
    while (entries.size() < MaxAdapterRecords) {
        AdapterEntry entry;
        entry.Type = little_endian::Read32(buffer, offset + layout.TypeOffset);
        std::memcpy(entry.Address.data(), buffer.data() + offset + layout.AddressOffset, entry.Address.size());
        entries.push_back(entry);
        if (parts) RecordAdapterPart(buffer, offset, entry, layout, *parts);

        const std::uint64_t next = layout.NextWidth == 8 ? little_endian::Read64(buffer, offset + layout.NextOffset)
                                                         : little_endian::Read32(buffer, offset + layout.NextOffset);
        if (next == 0) break;
        const std::uint64_t link = (next - base) & addressMask;
        if (link > lastStart) break;
        offset = static_cast<std::size_t>(link);
    }
    return entries;
}

namespace {

// Ends the socket layer's start-up on every path, and only when it succeeded.
class SocketLayerStartup {
public:
    explicit SocketLayerStartup(bool started) : started_(started) {}
    ~SocketLayerStartup() {
        if (started_) platform::EndSocketLayer();
    }
    SocketLayerStartup(const SocketLayerStartup&) = delete;
    SocketLayerStartup& operator=(const SocketLayerStartup&) = delete;

private:
    bool started_;
};

}  // namespace

AttributeBytes PackAdapterWords(const std::vector<AdapterEntry>& entries) {
    AttributeBytes bytes;
    for (const AdapterEntry& entry : entries) {
        if (entry.Type != platform::AdapterTypeEthernet) continue;
        if (bytes.size() == 4 * MaxAdapterRecords) break;
        // The word Address[2..5], most significant first, stored least significant first.
        bytes.push_back(entry.Address[5]);
        bytes.push_back(entry.Address[4]);
        bytes.push_back(entry.Address[3]);
        bytes.push_back(entry.Address[2]);
    }
    return bytes;
}

AttributeBytes CollectAdapterWords(const platform::AdapterRecordLayout& layout, AdapterParts* parts) {
    alignas(8) std::uint8_t buffer[platform::LargestAdapterListSize] = {};
    std::uint32_t length = layout.ListSize;
    // One call: a list that does not fit, or any other error, gives nothing at all.
    if (platform::ReadAdapterList(buffer, &length) != platform::AdapterListSuccess) return {};
    return PackAdapterWords(
        ReadAdapterChain(std::span(buffer, layout.ListSize), reinterpret_cast<std::uintptr_t>(buffer), layout, parts));
}

AttributeBytes CollectAdapterWords() { return CollectAdapterWords(platform::AdapterLayout); }

AttributeBytes CollectAdapterWords(AdapterParts* parts) { return CollectAdapterWords(platform::AdapterLayout, parts); }

AttributeBytes CollectLocalIpV4() {
    char hostName[HostNameSize] = {};
    // A failed start-up does not stop the collection: without a socket layer the host
    // name query fails by itself, and a host's own start-up still serves it.
    const SocketLayerStartup startup(platform::StartSocketLayer(platform::SocketVersion2_2));
    if (!platform::ReadHostName(hostName, HostNameSize)) return {};
    if (std::memchr(hostName, 0, HostNameSize) == nullptr) return {};  // never pass on an unended name

    std::uint8_t address[4] = {};
    if (!platform::ResolveFirstAddress(hostName, address)) return {};
    const char* text = platform::ConvertAddressToText(address);
    if (text == nullptr) return {};
    // Copied now: the text lives only until the next socket call, the clean-up included.
    const std::size_t length = strnlen(text, LongestAddressText + 1);
    if (length > LongestAddressText) return {};
    return AttributeBytes(text, text + length);
}

}  // namespace vek
