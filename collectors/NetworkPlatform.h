#pragma once

// The IP Helper and Windows Sockets calls behind the network collectors. The Windows side
// passes each straight through to the Windows function named beside it and decides
// nothing; native tests link a scripted fake instead.
//
// Both DLLs are bound on first use (support/SystemLibrary.h). Where one cannot be bound its
// calls do nothing and fail: ERROR_PROC_NOT_FOUND (127), false or null.

#include <cstdint>

namespace vek::platform {

// Where the fields read from each IP_ADAPTER_INFO record lie, and how large a buffer one
// GetAdaptersInfo call is given, in the record's 32-bit and 64-bit layouts: the 64-bit
// record's 8-byte addresses and time fields move every later field.
struct AdapterRecordLayout {
    std::uint32_t NextOffset;           // the address of the following record, 0 for the last
    std::uint32_t NextWidth;            // the width of that address: 4 or 8 bytes
    std::uint32_t DescriptionOffset;    // the description text, read only for a report of the parts
    std::uint32_t AddressLengthOffset;  // how many bytes of the address the adapter uses, likewise
    std::uint32_t AddressOffset;        // the 8 bytes of the hardware address
    std::uint32_t TypeOffset;           // the adapter type, the last field read
    std::uint32_t RecordSize;           // the whole record, its two time fields 8 bytes wide
    std::uint32_t ListSize;             // the buffer given to GetAdaptersInfo
};

// Each buffer is room for 16 whole records of its layout, so that a list of up to 16
// adapters without further address entries fits in both and one of 17 to 32 in neither,
// and the two builds give the same result. Further address entries (40 bytes each in the
// 32-bit layout, 48 in the 64-bit one) fill the 64-bit buffer a little sooner: close to
// the limit, a list that still fits the 32-bit buffer may overflow the 64-bit one, never
// the other way round.
// clang-format off
inline constexpr AdapterRecordLayout AdapterLayout32{.NextOffset = 0, .NextWidth = 4, .DescriptionOffset = 268,
    .AddressLengthOffset = 400, .AddressOffset = 404, .TypeOffset = 416, .RecordSize = 648, .ListSize = 10368};
inline constexpr AdapterRecordLayout AdapterLayout64{.NextOffset = 0, .NextWidth = 8, .DescriptionOffset = 272,
    .AddressLengthOffset = 404, .AddressOffset = 408, .TypeOffset = 420, .RecordSize = 704, .ListSize = 11264};
// clang-format on
static_assert(AdapterLayout32.ListSize == 16 * AdapterLayout32.RecordSize);
static_assert(AdapterLayout64.ListSize == 16 * AdapterLayout64.RecordSize);

// The description field's size in both layouts: MAX_ADAPTER_DESCRIPTION_LENGTH + 4.
inline constexpr std::uint32_t AdapterDescriptionSize = 132;

// The layout of the platform this is built for, by the width of its addresses.
inline constexpr const AdapterRecordLayout& AdapterLayout = sizeof(void*) == 8 ? AdapterLayout64 : AdapterLayout32;

// A buffer of this size holds the list in either layout.
inline constexpr std::uint32_t LargestAdapterListSize = AdapterLayout64.ListSize;

// The Windows values the collectors pass or compare; the Windows side checks them against
// the SDK.
inline constexpr std::uint32_t AdapterListSuccess = 0;     // ERROR_SUCCESS
inline constexpr std::uint32_t AdapterTypeEthernet = 6;    // MIB_IF_TYPE_ETHERNET
inline constexpr std::uint16_t SocketVersion2_2 = 0x0202;  // MAKEWORD(2, 2)

// GetAdaptersInfo into the caller's buffer, with a length variable set to *length and
// copied back; returns the Windows result (0, ERROR_BUFFER_OVERFLOW, ERROR_NO_DATA, ...).
// On 0 the buffer holds the chain of IP_ADAPTER_INFO records as the platform wrote it.
std::uint32_t ReadAdapterList(std::uint8_t* buffer, std::uint32_t* length);

// WSAStartup for the version word; true when it returned 0.
bool StartSocketLayer(std::uint16_t version);

// WSACleanup.
void EndSocketLayer();

// gethostname into the buffer with that length; false on SOCKET_ERROR.
bool ReadHostName(char* buffer, std::uint32_t length);

// gethostbyname: the 4 bytes (network order) of the first entry of the host entry's
// address list; false when the call returns null or the list has no first entry.
bool ResolveFirstAddress(const char* hostName, std::uint8_t (&address)[4]);

// inet_ntoa: the dotted text, in storage of the socket layer that stays valid only until
// the next socket call on this thread; null when the call gives none.
const char* ConvertAddressToText(const std::uint8_t (&address)[4]);

}  // namespace vek::platform
