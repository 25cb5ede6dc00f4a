#include "collectors/NetworkIdentity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeNetworkPlatform.h"
#include "fakes/TestBytes.h"

namespace vek {
namespace {

using test::Bytes;
using test::Hex;
using Address = std::array<std::uint8_t, 8>;

constexpr std::uint32_t Ethernet = 6;
constexpr std::uint32_t Wireless = 71;
constexpr std::uint32_t ErrorBufferOverflow = 111;
constexpr std::uint32_t ErrorNoData = 232;
constexpr std::uint32_t ErrorInvalidParameter = 87;

const Address First{0x02, 0x00, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0};
const Address Second{0x02, 0x00, 0x55, 0x66, 0x77, 0x88, 0, 0};
const Address Third{0x02, 0x00, 0x0E, 0x0F, 0x10, 0x11, 0, 0};

TEST(PackAdapterWords, StoresTheWordOfEachEthernetEntryLowByteFirstInListOrder) {
    EXPECT_EQ(Hex(PackAdapterWords({{Ethernet, First}, {Wireless, Second}, {Ethernet, Third}})), "d4c3b2a111100f0e");
}

TEST(PackAdapterWords, TakesBytesTwoToFiveOfEthernetEntriesOnly) {
    const struct {
        const char* name;
        std::vector<AdapterEntry> entries;
        const char* hex;
    } cases[] = {
        {"no entries", {}, ""},
        {"wireless only", {{Wireless, First}, {Wireless, Third}}, ""},
        {"loopback, ppp, tunnel and unknown types", {{24, First}, {23, First}, {131, First}, {0, First}}, ""},
        {"bytes 0, 1, 6 and 7 play no part",
         {{Ethernet, {0xFF, 0xEE, 0xA1, 0xB2, 0xC3, 0xD4, 0x99, 0x88}}},
         "d4c3b2a1"},
        {"equal bytes 2 to 5 give equal words",
         {{Ethernet, First}, {Ethernet, {0x00, 0x11, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0}}},
         "d4c3b2a1d4c3b2a1"},
        {"another order gives the other order", {{Ethernet, Third}, {Ethernet, First}}, "11100f0ed4c3b2a1"},
        {"a zero address still counts", {{Ethernet, {}}}, "00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(PackAdapterWords(c.entries)), c.hex);
    }
}

TEST(PackAdapterWords, ProducesAtMost32Words) {
    std::vector<AdapterEntry> entries;
    for (std::uint8_t i = 0; i < 40; ++i) {
        entries.push_back({Wireless, {0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0, 0}});
        entries.push_back({Ethernet, {0, 0, 0, 0, 0, i, 0, 0}});
    }
    const AttributeBytes bytes = PackAdapterWords(entries);
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(bytes[124], 31);
}

// The adapter list in each of the record's layouts: the library's constants for it, the
// fake's own reading of the SDK's record, and the buffer the one call must be given.
struct LayoutCase {
    const platform::AdapterRecordLayout* layout;
    fake::AdapterFormat format;
    std::uint32_t listSize;
};
const LayoutCase Layouts[] = {
    {&platform::AdapterLayout32, fake::Adapters32, 10368},
    {&platform::AdapterLayout64, fake::Adapters64, 11264},
};
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.format.name << " layout"; }

class CollectAdapterWordsTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        EXPECT_EQ(platform().adapterCalls, 1) << "exactly one GetAdaptersInfo call";
        EXPECT_EQ(platform().lengthOffered, GetParam().listSize);
    }
    void Reset() {
        fake::ResetNetwork();
        platform().format = GetParam().format;
    }
    fake::NetworkPlatform& platform() { return fake::Network(); }
    const fake::AdapterFormat& format() { return GetParam().format; }
    std::vector<fake::AdapterRecord> Chain(const std::vector<std::pair<std::uint32_t, Address>>& typed) {
        return fake::AdapterChain(typed, format());
    }
    AttributeBytes Collect() { return CollectAdapterWords(*GetParam().layout); }
};

INSTANTIATE_TEST_SUITE_P(BothLayouts, CollectAdapterWordsTest, ::testing::ValuesIn(Layouts),
                         [](const auto& info) { return info.param.format.linkWidth == 8 ? "Layout64" : "Layout32"; });

TEST_P(CollectAdapterWordsTest, WalksTheChainAndPacksItsEthernetRecords) {
    platform().records = Chain({{Ethernet, First}, {Wireless, Second}, {Ethernet, Third}});
    EXPECT_EQ(Hex(Collect()), "d4c3b2a111100f0e");
}

TEST_P(CollectAdapterWordsTest, AnyResultButZeroGivesNothingAndNoSecondCall) {
    for (std::uint32_t result : {ErrorBufferOverflow, ErrorNoData, ErrorInvalidParameter, 1u}) {
        SCOPED_TRACE(result);
        Reset();
        // The buffer holds records all the same: none of them may be taken.
        platform().records = Chain({{Ethernet, First}, {Ethernet, Third}});
        platform().adaptersResult = result;
        platform().lengthReported = 17 * format().recordSize;
        EXPECT_TRUE(Collect().empty());
        EXPECT_EQ(platform().adapterCalls, 1);
    }
}

TEST_P(CollectAdapterWordsTest, WirelessAdaptersOnlyGiveNothing) {
    platform().records = Chain({{Wireless, First}, {Wireless, Third}});
    EXPECT_TRUE(Collect().empty());
}

TEST_P(CollectAdapterWordsTest, FollowsNextRatherThanTheRecordSize) {
    // Further address entries stored between records move them apart, and the chain need
    // not run in buffer order.
    platform().records = Chain({{Ethernet, First}, {Ethernet, Second}, {Ethernet, Third}});
    platform().records[0].next = 2;
    platform().records[2].offset = 7000;
    platform().records[2].next = 1;
    platform().records[1].offset = 1000;
    platform().records[1].next = -1;
    EXPECT_EQ(Hex(Collect()), "d4c3b2a111100f0e88776655");
}

TEST_P(CollectAdapterWordsTest, SixteenRecordsFillTheBuffer) {
    ASSERT_EQ(16 * format().recordSize, GetParam().listSize);
    std::vector<std::pair<std::uint32_t, Address>> typed;
    for (std::uint8_t i = 0; i < 16; ++i) typed.push_back({Ethernet, {0, 0, i, 0, 0, 0, 0, 0}});
    platform().records = Chain(typed);
    const AttributeBytes bytes = Collect();
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[63], 15) << "the record at the end of the buffer is read";
}

TEST_P(CollectAdapterWordsTest, ExaminesAtMost32RecordsOfACycle) {
    platform().records = Chain({{Ethernet, First}, {Wireless, Second}, {Ethernet, Third}});
    platform().records[2].next = 0;  // back to the first record
    const AttributeBytes bytes = Collect();
    // 32 records: ten rounds of three, then the first two again.
    ASSERT_EQ(bytes.size(), 4u * 21);
    EXPECT_EQ(Hex(AttributeBytes(bytes.begin(), bytes.begin() + 8)), "d4c3b2a111100f0e");
    EXPECT_EQ(Hex(AttributeBytes(bytes.end() - 8, bytes.end())), "11100f0ed4c3b2a1");
}

TEST_P(CollectAdapterWordsTest, ALinkOutOfTheBufferEndsTheWalk) {
    // The fields read end with Type, so a record whose Type ends at the buffer's end still
    // fits. The linked record leads on to a third one, which only a walk that read it can
    // reach.
    const std::uint64_t size = GetParam().listSize, extent = format().typeOffset + 4;
    const bool wide = format().linkWidth == 8;
    const struct {
        const char* name;
        std::uint64_t offset;  // the link, counted from the start of the buffer
        const char* hex;
    } cases[] = {
        {"fields end at the buffer's end", size - extent, "d4c3b2a18877665511100f0e"},
        {"one byte further", size - extent + 1, "d4c3b2a1"},
        {"at the end", size, "d4c3b2a1"},
        {"before the buffer", std::uint64_t{0} - format().recordSize, "d4c3b2a1"},
        {"far away", 0x40000000, "d4c3b2a1"},
        // Only an 8-byte link can point 4 GiB further; a walk that read 4 bytes of it would
        // land on the record at its low half.
        {"4 GiB further", 0x100000000 + 1000, "d4c3b2a1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.offset > 0xFFFFFFFF && !wide) continue;
        Reset();
        platform().records = Chain({{Ethernet, First}, {Ethernet, Second}, {Ethernet, Third}});
        platform().records[0].next = -1;
        platform().records[0].linkOffset = c.offset;
        // The linked record's fields are written where they fit, or at the low half of a
        // wide link.
        platform().records[1].offset = static_cast<std::uint32_t>(c.offset);
        platform().records[2].offset = 2000;
        EXPECT_EQ(Hex(Collect()), c.hex);
    }
}

// Lists of the same adapters fit the buffers of both layouts, or neither, as long as the
// adapters carry no further address entries; close to the limit further entries fill the
// 64-bit buffer first.
TEST(CollectAdapterWordsInBothLayouts, FitBothBuffersOrNeither) {
    const struct {
        std::size_t adapters;
        std::uint32_t extraEntries;
        bool fits32, fits64;
    } cases[] = {
        {1, 0, true, true},     {15, 0, true, true},  {16, 0, true, true},   {17, 0, false, false},
        {32, 0, false, false},  {15, 14, true, true}, {15, 15, true, false}, {15, 16, true, false},
        {15, 17, false, false}, {1, 220, true, true}, {1, 221, true, false}, {1, 243, true, false},
        {1, 244, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.adapters << " adapters, " << c.extraEntries << " further entries");
        for (const LayoutCase& layout : Layouts) {
            SCOPED_TRACE(layout.format.name);
            fake::ResetNetwork();
            fake::Network().format = layout.format;
            std::vector<std::pair<std::uint32_t, Address>> typed(c.adapters, {Ethernet, First});
            fake::Network().records = fake::AdapterChain(typed, layout.format);
            fake::Network().extraAddressEntries = c.extraEntries;
            const bool fits = layout.format.linkWidth == 8 ? c.fits64 : c.fits32;
            const AttributeBytes bytes = CollectAdapterWords(*layout.layout);
            EXPECT_EQ(bytes.size(), fits ? 4 * std::min<std::size_t>(c.adapters, 32) : 0);
        }
    }
}

class CollectLocalIpV4Test : public ::testing::Test {
protected:
    void SetUp() override { fake::ResetNetwork(); }
    void TearDown() override {
        EXPECT_EQ(platform().cleanups, platform().startups) << "every successful start-up ends once, and no other";
    }
    fake::NetworkPlatform& platform() { return fake::Network(); }
    std::string Collect() {
        const AttributeBytes bytes = CollectLocalIpV4();
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(CollectLocalIpV4Test, CopiesTheFirstAddressBeforeTheCleanup) {
    platform().hostName = "vek-host";
    platform().addresses = {{10, 0, 0, 5}, {10, 0, 0, 6}};
    EXPECT_EQ(Collect(), "10.0.0.5");
    EXPECT_EQ(platform().versionAsked, 0x0202);
    EXPECT_EQ(platform().hostNameLengthOffered, 64u);
    EXPECT_TRUE(platform().hostNameBufferWasZero);
    EXPECT_EQ(platform().resolvedName, "vek-host");
    EXPECT_EQ(platform().calls,
              (std::vector<std::string>{"WSAStartup", "gethostname", "gethostbyname", "inet_ntoa", "WSACleanup"}));
}

TEST_F(CollectLocalIpV4Test, TakesTheWholeTextOfShortAndLongAddresses) {
    const struct {
        std::array<std::uint8_t, 4> address;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0}, "0.0.0.0"},
        {{192, 0, 2, 7}, "192.0.2.7"},
        {{255, 255, 255, 255}, "255.255.255.255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fake::ResetNetwork();
        platform().addresses = {c.address};
        EXPECT_EQ(Collect(), c.text);
        EXPECT_EQ(platform().cleanups, 1);
    }
}

TEST_F(CollectLocalIpV4Test, EachFailurePointGivesNothingAndKeepsTheBalance) {
    const struct {
        const char* name;
        void (*script)(fake::NetworkPlatform&);
        std::vector<std::string> calls;
    } cases[] = {
        {"start-up fails", [](fake::NetworkPlatform& p) { p.startupOk = false; }, {"WSAStartup", "gethostname"}},
        {"gethostname fails",
         [](fake::NetworkPlatform& p) { p.hostNameOk = false; },
         {"WSAStartup", "gethostname", "WSACleanup"}},
        {"host name of 64 characters",
         [](fake::NetworkPlatform& p) { p.hostName = std::string(64, 'h'); },
         {"WSAStartup", "gethostname", "WSACleanup"}},
        {"gethostbyname finds nothing",
         [](fake::NetworkPlatform& p) { p.hostFound = false; },
         {"WSAStartup", "gethostname", "gethostbyname", "WSACleanup"}},
        {"empty address list",
         [](fake::NetworkPlatform& p) { p.addresses.clear(); },
         {"WSAStartup", "gethostname", "gethostbyname", "WSACleanup"}},
        {"inet_ntoa gives no text",
         [](fake::NetworkPlatform& p) { p.textOk = false; },
         {"WSAStartup", "gethostname", "gethostbyname", "inet_ntoa", "WSACleanup"}},
        {"inet_ntoa gives a text of 16 bytes without a terminator",
         [](fake::NetworkPlatform& p) { p.textUnterminated = true; },
         {"WSAStartup", "gethostname", "gethostbyname", "inet_ntoa", "WSACleanup"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetNetwork();
        c.script(platform());
        EXPECT_EQ(Collect(), "");
        EXPECT_EQ(platform().calls, c.calls);
        EXPECT_EQ(platform().cleanups, platform().startups);
    }
}

TEST_F(CollectLocalIpV4Test, AFailedStartUpDoesNotStopTheCollection) {
    // The host keeps its own start-up: the collection works and ends nothing of it.
    platform().startupOk = false;
    platform().startedByHost = true;
    EXPECT_EQ(Collect(), "192.0.2.7");
    EXPECT_EQ(platform().cleanups, 0);
    EXPECT_EQ(platform().calls, (std::vector<std::string>{"WSAStartup", "gethostname", "gethostbyname", "inet_ntoa"}));
}

TEST_F(CollectLocalIpV4Test, AHostNameOf63CharactersFits) {
    platform().hostName = std::string(63, 'h');
    EXPECT_EQ(Collect(), "192.0.2.7");
    EXPECT_EQ(platform().resolvedName, platform().hostName);
}

}  // namespace
}  // namespace vek
