#pragma once

// Byte-exact request layouts sent to disk drivers: packed, little-endian, each field at its
// documented offset.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vek {

inline constexpr std::size_t SmartRequestSize = 33;  // SENDCMDINPARAMS
inline constexpr std::size_t SmartReplySize = 528;   // SENDCMDOUTPARAMS with 512 data bytes
inline constexpr std::size_t SmartReplyDataOffset = 16;
inline constexpr std::size_t MiniportAreaSize = 557;  // SRB_IO_CONTROL + SENDCMDINPARAMS/OUTPARAMS
inline constexpr std::size_t MiniportReplyDataOffset = 44;
inline constexpr std::size_t MiniportModelByteOffset = 98;
inline constexpr std::size_t InPlaceAreaSize = 545;
inline constexpr std::size_t GetVersionReplySize = 24;       // GETVERSIONINPARAMS
inline constexpr std::size_t GetVersionDeviceMapOffset = 3;  // bIDEDeviceMap

// The SMART IDENTIFY request for drive d (0 to 15) and the drive's bIDEDeviceMap.
std::array<std::uint8_t, SmartRequestSize> BuildSmartIdentifyRequest(unsigned driveIndex, std::uint8_t deviceMap);

// The miniport IDENTIFY area for target 0 or 1.
std::array<std::uint8_t, MiniportAreaSize> BuildMiniportIdentifyRequest(unsigned target);

// The in-place SMART area: all zero but bCommandReg = 0xEC.
std::array<std::uint8_t, InPlaceAreaSize> BuildInPlaceIdentifyArea();

}  // namespace vek
