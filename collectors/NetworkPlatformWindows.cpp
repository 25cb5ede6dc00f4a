#include "support/WindowsHeaders.h"

// The socket header must come before IP Helper's.
// clang-format off
#include <winsock2.h>
#include <iphlpapi.h>
// clang-format on

#include <cstddef>
#include <cstring>

#include "collectors/NetworkPlatform.h"
#include "support/SystemLibraryWindows.h"

namespace vek::platform {

// The portable walk reads these fields at the offsets of this build's layout. The SDK's
// record ends with its two time fields, whose width follows time_t in the headers (4 bytes
// in mingw's 32-bit ones, 8 in the SDK's and in every 64-bit one); the layout counts them
// 8 bytes wide, which only the buffer size depends on.
static_assert(offsetof(IP_ADAPTER_INFO, Next) == AdapterLayout.NextOffset);
static_assert(sizeof(IP_ADAPTER_INFO::Next) == AdapterLayout.NextWidth);
static_assert(offsetof(IP_ADAPTER_INFO, Description) == AdapterLayout.DescriptionOffset);
static_assert(sizeof(IP_ADAPTER_INFO::Description) == AdapterDescriptionSize);
static_assert(offsetof(IP_ADAPTER_INFO, AddressLength) == AdapterLayout.AddressLengthOffset);
static_assert(offsetof(IP_ADAPTER_INFO, Address) == AdapterLayout.AddressOffset);
static_assert(sizeof(IP_ADAPTER_INFO::Address) == 8);
static_assert(offsetof(IP_ADAPTER_INFO, Type) == AdapterLayout.TypeOffset);
static_assert(sizeof(IP_ADAPTER_INFO) + 2 * (8 - sizeof(time_t)) == AdapterLayout.RecordSize);
static_assert(sizeof(void*) == AdapterLayout.NextWidth);
// ARM64 Windows is LLP64 like x64: the 64-bit record and the 64-bit buffer of 16 records.
#if defined(__aarch64__)
static_assert(&AdapterLayout == &AdapterLayout64 && sizeof(IP_ADAPTER_INFO) == AdapterLayout64.RecordSize);
#endif
static_assert(AdapterListSuccess == ERROR_SUCCESS && AdapterTypeEthernet == MIB_IF_TYPE_ETHERNET);
static_assert(SocketVersion2_2 == MAKEWORD(2, 2));

namespace {

// Bound on the first call that needs them, not when the library loads.
#define VEK_IPHLPAPI_FUNCTIONS(X) X(GetAdaptersInfo)
VEK_SYSTEM_LIBRARY(IpHelper, "iphlpapi.dll", VEK_IPHLPAPI_FUNCTIONS);
#define VEK_WS2_32_FUNCTIONS(X) X(WSAStartup) X(WSACleanup) X(gethostname) X(gethostbyname) X(inet_ntoa)
VEK_SYSTEM_LIBRARY(Sockets, "ws2_32.dll", VEK_WS2_32_FUNCTIONS);

}  // namespace

std::uint32_t ReadAdapterList(std::uint8_t* buffer, std::uint32_t* length) {
    const auto* ipHelper = IpHelper.Bound();
    if (ipHelper == nullptr) return ERROR_PROC_NOT_FOUND;
    ULONG size = *length;
    const DWORD result = ipHelper->GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer), &size);
    *length = size;
    return result;
}

bool StartSocketLayer(std::uint16_t version) {
    const auto* sockets = Sockets.Bound();
    if (sockets == nullptr) return false;
    WSADATA data;
    return sockets->WSAStartup(version, &data) == 0;
}

void EndSocketLayer() {
    if (const auto* sockets = Sockets.Bound()) sockets->WSACleanup();
}

bool ReadHostName(char* buffer, std::uint32_t length) {
    const auto* sockets = Sockets.Bound();
    return sockets != nullptr && sockets->gethostname(buffer, static_cast<int>(length)) != SOCKET_ERROR;
}

bool ResolveFirstAddress(const char* hostName, std::uint8_t (&address)[4]) {
    const auto* sockets = Sockets.Bound();
    if (sockets == nullptr) return false;
    const hostent* entry = sockets->gethostbyname(hostName);
    if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr) return false;
    std::memcpy(address, entry->h_addr_list[0], sizeof address);
    return true;
}

const char* ConvertAddressToText(const std::uint8_t (&address)[4]) {
    const auto* sockets = Sockets.Bound();
    if (sockets == nullptr) return nullptr;
    in_addr value;
    std::memcpy(&value, address, sizeof address);
    return sockets->inet_ntoa(value);
}

}  // namespace vek::platform
