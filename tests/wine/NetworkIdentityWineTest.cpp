// The real DLL's adapter words and local address against what the test lists itself through
// Windows, which in turn agrees with the Linux host's interfaces and addresses.

#include "Library.h"

// The socket header must come before IP Helper's.
// clang-format off
#include <winsock2.h>
#include <iphlpapi.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LinuxFiles.h"

namespace vek::wine {
namespace {

// The buffer the library gives GetAdaptersInfo: room for 16 records of its architecture's layout.
constexpr ULONG LibraryAdapterListSize = sizeof(void*) == 8 ? 16 * 704 : 16 * 648;

std::string MacText(const BYTE* address) {
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    return text;
}

struct AdapterList {
    ULONG sizeNeeded = 0;
    std::vector<std::uint8_t> words;    // Address[5..2] of each Ethernet record, in list order
    std::vector<std::string> ethernet;  // the Ethernet records' hardware addresses
};

// The adapter list through GetAdaptersInfo, asked for its size first and read in whole.
AdapterList ListAdapters() {
    AdapterList list;
    ULONG size = 0;
    const DWORD probe = GetAdaptersInfo(nullptr, &size);
    if (probe == ERROR_NO_DATA) return list;
    EXPECT_EQ(probe, static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    std::vector<std::uint8_t> buffer(size);
    EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size),
              static_cast<DWORD>(ERROR_SUCCESS));
    list.sizeNeeded = size;
    int examined = 0;
    for (const IP_ADAPTER_INFO* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); a && examined < 32;
         a = a->Next, ++examined) {
        if (a->Type != MIB_IF_TYPE_ETHERNET) continue;
        list.words.insert(list.words.end(), {a->Address[5], a->Address[4], a->Address[3], a->Address[2]});
        list.ethernet.push_back(MacText(a->Address));
    }
    return list;
}

// Linux's Ethernet interfaces: type 1 (ARPHRD_ETHER) and not wireless.
std::vector<std::string> LinuxEthernetAddresses() {
    std::vector<std::string> addresses;
    for (const std::string& name : ListLinuxDirectory("/sys/class/net")) {
        const std::string dir = "/sys/class/net/" + name;
        std::string type = ReadLinuxFile(dir + "/type"), address = ReadLinuxFile(dir + "/address");
        type.erase(type.find_last_not_of("\n") + 1);
        address.erase(address.find_last_not_of("\n") + 1);
        if (type != "1" || LinuxPathExists(dir + "/wireless") || LinuxPathExists(dir + "/phy80211")) continue;
        addresses.push_back(address);
    }
    return addresses;
}

TEST(NetworkIdentityUnderWine, TheTestsOwnAdapterListAgreesWithLinux) {
    std::vector<std::string> windows = ListAdapters().ethernet, linux = LinuxEthernetAddresses();
    std::sort(windows.begin(), windows.end());
    std::sort(linux.begin(), linux.end());
    EXPECT_EQ(windows, linux);
    RecordProperty("EthernetAdapters", static_cast<int>(windows.size()));
}

TEST(NetworkIdentityUnderWine, BindingMacAddressIsTheDigestOfTheEthernetWords) {
    const AdapterList list = ListAdapters();
    GuardedBuffer buffer(0xA5);
    Function("GetBindingMacAddress")(buffer.data());
    EXPECT_TRUE(buffer.GuardsIntact(0xA5));
    if (list.words.empty() || list.sizeNeeded > LibraryAdapterListSize) {
        // No Ethernet adapter, or a list that does not fit the library's buffer: no digest.
        EXPECT_TRUE(buffer.Untouched(0xA5));
        return;
    }
    const auto expected = ExpectedBindingDigest(list.words);
    EXPECT_EQ(Hex(buffer.contents()), Hex(expected)) << "words " << Hex(list.words);
}

// The first address of the host name, asked by the test itself; none when unresolved, or
// when the name needs more than the library's 64 bytes with its terminator.
std::string FirstHostAddress() {
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    char name[256] = {};
    std::string text;
    if (gethostname(name, sizeof name) == 0 && std::strlen(name) < 64) {
        const hostent* entry = gethostbyname(name);
        if (entry != nullptr && entry->h_addr_list[0] != nullptr) {
            const auto* b = reinterpret_cast<const unsigned char*>(entry->h_addr_list[0]);
            char dotted[16];
            std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
            text = dotted;
        }
    }
    WSACleanup();
    return text;
}

// The host's own IPv4 addresses as the Linux kernel lists them (the local routes).
std::set<std::string> LinuxLocalAddresses() {
    std::set<std::string> addresses;
    std::istringstream lines(ReadLinuxFile("/proc/net/fib_trie"));
    std::string line, last;
    while (std::getline(lines, line)) {
        const std::size_t leaf = line.find("|-- ");
        if (leaf != std::string::npos) last = line.substr(leaf + 4);
        if (line.find("/32 host LOCAL") != std::string::npos && !last.empty()) addresses.insert(last);
    }
    return addresses;
}

TEST(NetworkIdentityUnderWine, DisplayLocalIpV4CopiesTheFirstAddressOnly) {
    const std::string address = FirstHostAddress();
    RecordProperty("Address", address);
    for (std::uint8_t fill : {0x00, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(fill));
        GuardedBuffer buffer(fill);
        Function("GetDisplayLocalIpV4")(buffer.data());
        EXPECT_TRUE(buffer.GuardsIntact(fill));
        if (address.empty()) {
            EXPECT_TRUE(buffer.Untouched(fill));
            continue;
        }
        const auto contents = buffer.contents();
        EXPECT_EQ(std::string(contents.begin(), contents.begin() + address.size()), address);
        for (std::size_t i = address.size(); i < 32; ++i) EXPECT_EQ(contents[i], fill) << "byte " << i;
    }
    if (address.empty()) return;
    EXPECT_GE(address.size(), 7u);
    EXPECT_LE(address.size(), 15u);
    const std::set<std::string> linux = LinuxLocalAddresses();
    EXPECT_TRUE(linux.count(address)) << address << " is not an address of the Linux host";
}

TEST(NetworkIdentityUnderWine, DisplayLocalIpV4EndsOnlyItsOwnSocketStartUp) {
    GuardedBuffer buffer(0x00);
    // Without a start-up of the host's own, none is left open after the call.
    Function("GetDisplayLocalIpV4")(buffer.data());
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    // With the host's own start-up open, it stays open, and exactly that one.
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    Function("GetDisplayLocalIpV4")(buffer.data());
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

}  // namespace
}  // namespace vek::wine
