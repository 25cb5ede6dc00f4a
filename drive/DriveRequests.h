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
inline constexpr std::size_t StoragePropertyQuerySize = 12;  // STORAGE_PROPERTY_QUERY

// Input lengths as drivers are asked: each request without its one-byte bBuffer, and the
// in-place area with it. Every output length is that of the area it names.
inline constexpr std::uint32_t SmartRequestInputLength = 32;  // SENDCMDINPARAMS without bBuffer
inline constexpr std::uint32_t MiniportInputLength = 60;      // SRB_IO_CONTROL and the same
inline constexpr std::uint32_t InPlaceInputLength = 33;       // SENDCMDINPARAMS

// The fields the requests set: SENDCMDINPARAMS relative to its own start, SRB_IO_CONTROL at
// the start of the miniport area.
inline constexpr std::size_t CmdBufferSizeOffset = 0;    // cBufferSize
inline constexpr std::size_t CmdSectorCountOffset = 5;   // irDriveRegs.bSectorCountReg
inline constexpr std::size_t CmdDriveHeadOffset = 9;     // irDriveRegs.bDriveHeadReg
inline constexpr std::size_t CmdCommandOffset = 10;      // irDriveRegs.bCommandReg
inline constexpr std::size_t CmdDriveNumberOffset = 12;  // bDriveNumber
inline constexpr std::size_t SrbHeaderLengthOffset = 0;
inline constexpr std::size_t SrbSignatureOffset = 4;
inline constexpr std::size_t SrbTimeoutOffset = 12;
inline constexpr std::size_t SrbControlCodeOffset = 16;
inline constexpr std::size_t SrbReturnCodeOffset = 20;
inline constexpr std::size_t SrbLengthOffset = 24;
inline constexpr std::size_t SrbSize = 28;  // sizeof(SRB_IO_CONTROL)

inline constexpr std::uint8_t CommandIdentifyDevice = 0xEC;        // ID_CMD
inline constexpr std::uint8_t CommandIdentifyPacketDevice = 0xA1;  // ATAPI_ID_CMD
inline constexpr std::uint32_t IdentifyBufferSize = 512;           // IDENTIFY_BUFFER_SIZE
inline constexpr std::uint32_t MiniportDataLength = 17 + 512;      // SENDCMDOUTPARAMS and the data

// The SMART IDENTIFY request for drive d (0 to 15) and the drive's bIDEDeviceMap.
std::array<std::uint8_t, SmartRequestSize> BuildSmartIdentifyRequest(unsigned driveIndex, std::uint8_t deviceMap);

// The miniport IDENTIFY area for target 0 or 1.
std::array<std::uint8_t, MiniportAreaSize> BuildMiniportIdentifyRequest(unsigned target);

// The in-place SMART area: all zero but bCommandReg = CommandIdentifyDevice.
std::array<std::uint8_t, InPlaceAreaSize> BuildInPlaceIdentifyArea();

}  // namespace vek
