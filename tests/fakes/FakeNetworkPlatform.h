#pragma once

// A scripted IP Helper and socket layer. Tests lay out the adapter records the platform
// writes, script the socket answers, run a collector, then read what was called.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collectors/NetworkPlatform.h"

namespace vek::fake {

// Where GetAdaptersInfo writes the fields of an IP_ADAPTER_INFO record, in the SDK's 32-bit
// and 64-bit layouts: the fake's own reading of the declaration, kept apart from the
// library's constants so that a wrong offset there shows.
struct AdapterFormat {
    const char* name;
    std::uint32_t recordSize;
    std::uint32_t linkWidth;            // Next, at offset 0: an address of 4 or 8 bytes
    std::uint32_t descriptionOffset;    // char[132]
    std::uint32_t addressLengthOffset;  // UINT
    std::uint32_t addressOffset;
    std::uint32_t typeOffset;
    std::uint32_t addressEntrySize;  // IP_ADDR_STRING, stored for each further address
};
inline constexpr AdapterFormat Adapters32{"32-bit", 648, 4, 268, 400, 404, 416, 40};
inline constexpr AdapterFormat Adapters64{"64-bit", 704, 8, 272, 404, 408, 420, 48};

// One record as GetAdaptersInfo writes it into the caller's buffer.
struct AdapterRecord {
    std::uint32_t type = 6;
    std::array<std::uint8_t, 8> address{};
    std::uint32_t offset = 0;  // of the record in the buffer
    int next = -1;             // index of the following record; -1 ends the chain
    // Instead of next: a link to this offset from the buffer's start, wherever it lies
    // (counted modulo the width of the link).
    std::optional<std::uint64_t> linkOffset;
    // What only a report of the parts reads: the description field's bytes (at most its 132)
    // and the address length.
    std::string description;
    std::uint32_t addressLength = 6;
};

// Records one after another from the start of the buffer, each linked to the following.
std::vector<AdapterRecord> AdapterChain(const std::vector<std::pair<std::uint32_t, std::array<std::uint8_t, 8>>>& typed,
                                        const AdapterFormat& format = Adapters32);

struct NetworkPlatform {
    // GetAdaptersInfo: its result and the records it writes (also with a non-zero result,
    // so that a collector that reads the buffer anyway shows). Each field of a record is
    // written only where it fits the length offered.
    std::uint32_t adaptersResult = 0;
    AdapterFormat format = Adapters32;
    std::vector<AdapterRecord> records;
    std::uint32_t lengthReported = 0;  // what the call leaves in the length variable
    // Instead of the scripted result: the platform's own answer to the size of the records
    // and of this many further address entries, 0 when they fit the length offered and
    // ERROR_BUFFER_OVERFLOW with the size needed when not.
    std::optional<std::uint32_t> extraAddressEntries;
    int adapterCalls = 0;
    std::uint32_t lengthOffered = 0;

    // WSAStartup and WSACleanup; the layer is up while a start-up is open, or when the
    // host started it itself.
    bool startupOk = true;
    bool startedByHost = false;
    std::uint16_t versionAsked = 0;
    int startups = 0;  // successful ones
    int cleanups = 0;

    // gethostname: fails without a socket layer, and when the name and its terminator do
    // not fit the length given.
    bool hostNameOk = true;
    std::string hostName = "vekhost";
    std::uint32_t hostNameLengthOffered = 0;
    bool hostNameBufferWasZero = false;

    // gethostbyname: null without a socket layer or when not found.
    bool hostFound = true;
    std::vector<std::array<std::uint8_t, 4>> addresses{{192, 0, 2, 7}};
    std::string resolvedName;

    // inet_ntoa: the text lives in this storage until the next socket call overwrites it.
    bool textOk = true;
    char text[16] = {};
    // Instead: 16 digits with no zero byte, in storage of exactly that size (on the heap, so
    // that a read past it shows), as from a socket layer that misbehaves.
    bool textUnterminated = false;
    std::vector<char> unterminatedText;

    std::vector<std::string> calls;  // every socket call, in order
};

// Fresh answers for each test.
NetworkPlatform& Network();
void ResetNetwork();

}  // namespace vek::fake
