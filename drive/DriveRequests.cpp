#include "drive/DriveRequests.h"

#include <algorithm>

#include "support/ByteOrder.h"

namespace vek {
namespace {

using little_endian::Put32;

constexpr std::uint8_t DriveHeadMaster = 0xA0;
constexpr std::uint8_t DriveHeadSlaveBit = 0x10;
// IOCTL_SCSI_MINIPORT_IDENTIFY: only the driver kit's headers declare it, so the Windows
// side cannot check it; the native tests expect the value on their own.
constexpr std::uint32_t IoctlScsiMiniportIdentify = 0x1B0501;
constexpr std::uint32_t MiniportTimeout = 10000;
constexpr char MiniportSignature[] = "SCSIDISK";

}  // namespace

std::array<std::uint8_t, SmartRequestSize> BuildSmartIdentifyRequest(unsigned driveIndex, std::uint8_t deviceMap) {
    std::array<std::uint8_t, SmartRequestSize> request{};
    Put32(request, CmdBufferSizeOffset, IdentifyBufferSize);
    request[CmdSectorCountOffset] = 1;
    request[CmdDriveHeadOffset] =
        static_cast<std::uint8_t>(DriveHeadMaster | ((driveIndex & 1) ? DriveHeadSlaveBit : 0));
    // The map's high nibble marks packet devices of drives 0 to 3; from drive 4 on the bit
    // would lie beyond the byte, so those drives always get the plain command.
    const bool packet = driveIndex < 4 && ((deviceMap >> (driveIndex + 4)) & 1) != 0;
    request[CmdCommandOffset] = packet ? CommandIdentifyPacketDevice : CommandIdentifyDevice;
    request[CmdDriveNumberOffset] = static_cast<std::uint8_t>(driveIndex);
    return request;
}

std::array<std::uint8_t, MiniportAreaSize> BuildMiniportIdentifyRequest(unsigned target) {
    std::array<std::uint8_t, MiniportAreaSize> area{};
    Put32(area, SrbHeaderLengthOffset, SrbSize);
    std::copy(MiniportSignature, MiniportSignature + 8, area.begin() + SrbSignatureOffset);  // no terminator
    Put32(area, SrbTimeoutOffset, MiniportTimeout);
    Put32(area, SrbControlCodeOffset, IoctlScsiMiniportIdentify);
    Put32(area, SrbReturnCodeOffset, 0);
    Put32(area, SrbLengthOffset, MiniportDataLength);
    // Only the command and the target go into the embedded request; the miniport fills in
    // the rest itself.
    area[SrbSize + CmdCommandOffset] = CommandIdentifyDevice;
    area[SrbSize + CmdDriveNumberOffset] = static_cast<std::uint8_t>(target);
    return area;
}

std::array<std::uint8_t, InPlaceAreaSize> BuildInPlaceIdentifyArea() {
    std::array<std::uint8_t, InPlaceAreaSize> area{};
    area[CmdCommandOffset] = CommandIdentifyDevice;
    return area;
}

}  // namespace vek
