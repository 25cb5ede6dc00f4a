#include "drive/DriveRequests.h"

#include <algorithm>

#include "support/ByteOrder.h"

namespace vek {
namespace {

using little_endian::Put32;

// SENDCMDINPARAMS, relative to its own start.
constexpr std::size_t CmdBufferSize = 0;
constexpr std::size_t CmdSectorCountReg = 5;
constexpr std::size_t CmdDriveHeadReg = 9;
constexpr std::size_t CmdCommandReg = 10;
constexpr std::size_t CmdDriveNumber = 12;

// SRB_IO_CONTROL, at the start of the miniport area, and the request behind it.
constexpr std::size_t SrbHeaderLength = 0;
constexpr std::size_t SrbSignature = 4;
constexpr std::size_t SrbTimeout = 12;
constexpr std::size_t SrbControlCode = 16;
constexpr std::size_t SrbReturnCode = 20;
constexpr std::size_t SrbLength = 24;
constexpr std::size_t SrbSize = 28;

constexpr std::uint8_t IdentifyDevice = 0xEC;
constexpr std::uint8_t IdentifyPacketDevice = 0xA1;
constexpr std::uint8_t DriveHeadMaster = 0xA0;
constexpr std::uint8_t DriveHeadSlaveBit = 0x10;
constexpr std::uint32_t IdentifyDataLength = 512;
constexpr std::uint32_t IoctlScsiMiniportIdentify = 0x1B0501;
constexpr std::uint32_t MiniportTimeout = 10000;
constexpr std::uint32_t MiniportDataLength = 17 + 512;  // SENDCMDOUTPARAMS header and the data
constexpr char MiniportSignature[] = "SCSIDISK";

}  // namespace

std::array<std::uint8_t, SmartRequestSize> BuildSmartIdentifyRequest(unsigned driveIndex, std::uint8_t deviceMap) {
    std::array<std::uint8_t, SmartRequestSize> request{};
    Put32(request, CmdBufferSize, IdentifyDataLength);
    request[CmdSectorCountReg] = 1;
    request[CmdDriveHeadReg] = static_cast<std::uint8_t>(DriveHeadMaster | ((driveIndex & 1) ? DriveHeadSlaveBit : 0));
    // The map's high nibble marks packet devices of drives 0 to 3; from drive 4 on the bit
    // would lie beyond the byte, so those drives always get the plain command.
    const bool packet = driveIndex < 4 && ((deviceMap >> (driveIndex + 4)) & 1) != 0;
    request[CmdCommandReg] = packet ? IdentifyPacketDevice : IdentifyDevice;
    request[CmdDriveNumber] = static_cast<std::uint8_t>(driveIndex);
    return request;
}

std::array<std::uint8_t, MiniportAreaSize> BuildMiniportIdentifyRequest(unsigned target) {
    std::array<std::uint8_t, MiniportAreaSize> area{};
    Put32(area, SrbHeaderLength, SrbSize);
    std::copy(MiniportSignature, MiniportSignature + 8, area.begin() + SrbSignature);  // no terminator
    Put32(area, SrbTimeout, MiniportTimeout);
    Put32(area, SrbControlCode, IoctlScsiMiniportIdentify);
    Put32(area, SrbReturnCode, 0);
    Put32(area, SrbLength, MiniportDataLength);
    // Only the command and the target go into the embedded request; the miniport fills in
    // the rest itself.
    area[SrbSize + CmdCommandReg] = IdentifyDevice;
    area[SrbSize + CmdDriveNumber] = static_cast<std::uint8_t>(target);
    return area;
}

std::array<std::uint8_t, InPlaceAreaSize> BuildInPlaceIdentifyArea() {
    std::array<std::uint8_t, InPlaceAreaSize> area{};
    area[CmdCommandReg] = IdentifyDevice;
    return area;
}

}  // namespace vek
