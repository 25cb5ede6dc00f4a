#include "fakes/FakeNetworkPlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fakes/FailurePoints.h"
#include "fakes/TestBytes.h"

namespace vek::fake {

namespace {

NetworkPlatform state;

void WriteField(std::uint8_t* buffer, std::uint32_t length, std::uint64_t at, const std::uint8_t* bytes,
                std::size_t size) {
    if (at + size <= length) std::memcpy(buffer + at, bytes, size);
}

bool LayerUp() { return state.startedByHost || state.startups > state.cleanups; }

// Every socket call ends the life of the last inet_ntoa text.
void SocketCall(const char* name) {
    state.calls.push_back(name);
    std::memset(state.text, 'X', sizeof state.text - 1);
    state.text[sizeof state.text - 1] = 0;
}

}  // namespace

std::vector<AdapterRecord> AdapterChain(const std::vector<std::pair<std::uint32_t, std::array<std::uint8_t, 8>>>& typed,
                                        const AdapterFormat& format) {
    std::vector<AdapterRecord> records;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        AdapterRecord record;
        record.type = typed[i].first;
        record.address = typed[i].second;
        record.offset = static_cast<std::uint32_t>(i) * format.recordSize;
        record.next = i + 1 < typed.size() ? static_cast<int>(i + 1) : -1;
        records.push_back(record);
    }
    return records;
}

NetworkPlatform& Network() { return state; }
void ResetNetwork() { state = NetworkPlatform(); }

}  // namespace vek::fake

namespace vek::platform {

using fake::Network;

std::uint32_t ReadAdapterList(std::uint8_t* buffer, std::uint32_t* length) {
    fake::FakeCall call;
    auto& s = Network();
    ++s.adapterCalls;
    s.lengthOffered = *length;
    if (call.Fails("GetAdaptersInfo")) return 232;  // ERROR_NO_DATA: the adapters went away; nothing written
    if (s.extraAddressEntries) {
        const std::uint64_t needed = s.records.size() * std::uint64_t{s.format.recordSize} +
                                     *s.extraAddressEntries * std::uint64_t{s.format.addressEntrySize};
        if (needed > *length) {
            *length = static_cast<std::uint32_t>(needed);
            return 111;  // ERROR_BUFFER_OVERFLOW
        }
        s.lengthReported = *length;
        s.adaptersResult = 0;
    }
    // A link is an address of the format's width, cut to that width.
    const fake::AdapterFormat& format = s.format;
    const auto base = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(buffer));
    for (const fake::AdapterRecord& record : s.records) {
        std::uint64_t next = 0;
        if (record.linkOffset) {
            next = base + *record.linkOffset;
        } else if (record.next >= 0) {
            next = base + s.records[static_cast<std::size_t>(record.next)].offset;
        }
        std::uint8_t type[4];
        test::PutLittleEndian32(type, record.type);
        std::uint8_t link[8];
        test::PutLittleEndian32(link, static_cast<std::uint32_t>(next));
        test::PutLittleEndian32(link + 4, static_cast<std::uint32_t>(next >> 32));
        fake::WriteField(buffer, *length, record.offset, link, format.linkWidth);
        fake::WriteField(buffer, *length, record.offset + std::uint64_t{format.addressOffset}, record.address.data(),
                         record.address.size());
        fake::WriteField(buffer, *length, record.offset + std::uint64_t{format.typeOffset}, type, 4);
        std::uint8_t addressLength[4];
        test::PutLittleEndian32(addressLength, record.addressLength);
        fake::WriteField(buffer, *length, record.offset + std::uint64_t{format.addressLengthOffset}, addressLength, 4);
        fake::WriteField(buffer, *length, record.offset + std::uint64_t{format.descriptionOffset},
                         reinterpret_cast<const std::uint8_t*>(record.description.data()),
                         std::min<std::size_t>(record.description.size(), 132));
    }
    *length = s.lengthReported;
    return s.adaptersResult;
}

bool StartSocketLayer(std::uint16_t version) {
    fake::FakeCall call;
    auto& s = Network();
    fake::SocketCall("WSAStartup");
    s.versionAsked = version;
    if (call.Fails("WSAStartup") || !s.startupOk) return false;
    ++s.startups;
    return true;
}

void EndSocketLayer() {
    const fake::FakeCall call;
    fake::SocketCall("WSACleanup");
    ++Network().cleanups;
}

bool ReadHostName(char* buffer, std::uint32_t length) {
    fake::FakeCall call;
    auto& s = Network();
    fake::SocketCall("gethostname");
    s.hostNameLengthOffered = length;
    s.hostNameBufferWasZero = true;
    for (std::uint32_t i = 0; i < length; ++i) s.hostNameBufferWasZero &= buffer[i] == 0;
    if (call.Fails("gethostname") || !s.hostNameOk || !fake::LayerUp() || s.hostName.size() + 1 > length) return false;
    std::memcpy(buffer, s.hostName.c_str(), s.hostName.size() + 1);
    return true;
}

bool ResolveFirstAddress(const char* hostName, std::uint8_t (&address)[4]) {
    fake::FakeCall call;
    auto& s = Network();
    fake::SocketCall("gethostbyname");
    s.resolvedName = hostName;
    if (call.Fails("gethostbyname", hostName) || !s.hostFound || !fake::LayerUp() || s.addresses.empty()) return false;
    std::memcpy(address, s.addresses.front().data(), 4);
    return true;
}

const char* ConvertAddressToText(const std::uint8_t (&address)[4]) {
    fake::FakeCall call;
    auto& s = Network();
    fake::SocketCall("inet_ntoa");
    if (call.Fails("inet_ntoa") || !s.textOk) return nullptr;
    if (s.textUnterminated) {
        s.unterminatedText.assign(16, '9');
        return s.unterminatedText.data();
    }
    std::snprintf(s.text, sizeof s.text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return s.text;
}

}  // namespace vek::platform
