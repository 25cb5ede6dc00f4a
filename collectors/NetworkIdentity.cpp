#include "collectors/NetworkIdentity.h"

#include <cstring>

#include "collectors/NetworkPlatform.h"
#include "support/ByteOrder.h"

namespace vek {
namespace {

constexpr std::uint32_t HostNameSize = 64;
constexpr std::size_t LongestAddressText = 15;  // 255.255.255.255

// A record is read only when every field the walk reads lies inside the buffer.
constexpr std::uint32_t AdapterRecordReadExtent = platform::AdapterRecordTypeOffset + 4;
static_assert(AdapterRecordReadExtent <= AdapterListSize);

}  // namespace

// Next holds a 32-bit address that the platform wrote into this same buffer, so the
// following record lies at Next minus the buffer's address (counted modulo 2^32, the width
// of an address in the 32-bit build).
std::vector<AdapterEntry> ReadAdapterChain(std::span<const std::uint8_t, AdapterListSize> buffer, std::uint32_t base) {
    std::vector<AdapterEntry> entries;
    std::uint32_t offset = 0;
    // A cycle or a damaged chain ends at the record limit; a link that leaves the buffer
    // ends the walk before anything outside it is read.
    while (entries.size() < MaxAdapterRecords) {
        AdapterEntry entry;
        entry.Type = little_endian::Read32(buffer, offset + platform::AdapterRecordTypeOffset);
        std::memcpy(entry.Address.data(), buffer.data() + offset + platform::AdapterRecordAddressOffset,
                    entry.Address.size());
        entries.push_back(entry);

        const std::uint32_t next = little_endian::Read32(buffer, offset + platform::AdapterRecordNextOffset);
        if (next == 0) break;
        offset = next - base;
        if (offset > AdapterListSize - AdapterRecordReadExtent) break;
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

AttributeBytes CollectAdapterWords() {
    alignas(8) std::uint8_t buffer[AdapterListSize] = {};
    std::uint32_t length = AdapterListSize;
    // One call: a list that does not fit, or any other error, gives nothing at all.
    if (platform::ReadAdapterList(buffer, &length) != platform::AdapterListSuccess) return {};
    return PackAdapterWords(
        ReadAdapterChain(buffer, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(buffer))));
}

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
