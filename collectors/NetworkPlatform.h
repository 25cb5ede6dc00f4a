#pragma once

// The IP Helper and Windows Sockets calls behind the network collectors. The Windows side
// passes each straight through to the Windows function named beside it and decides
// nothing; native tests link a scripted fake instead.
//
// Both DLLs are bound on first use (support/SystemLibrary.h). Where one cannot be bound its
// calls do nothing and fail: ERROR_PROC_NOT_FOUND (127), false or null.

#include <cstdint>

namespace vek::platform {

// Where the fields read from each IP_ADAPTER_INFO record lie in its 32-bit layout: Next
// holds the 32-bit address of the following record (0 for the last), Address the 8 bytes
// of the hardware address, Type the adapter type.
inline constexpr std::uint32_t AdapterRecordNextOffset = 0;
inline constexpr std::uint32_t AdapterRecordAddressOffset = 404;
inline constexpr std::uint32_t AdapterRecordTypeOffset = 416;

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
