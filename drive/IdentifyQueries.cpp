// The three methods that send ATA IDENTIFY to each drive: SMART with a separate reply area,
// the SCSI miniport pass-through, and SMART again with one area for request and reply.

#include "drive/IdentifyQueries.h"

#include <array>
#include <cstring>

#include "drive/DeviceAccess.h"
#include "drive/DriveRequests.h"
#include "drive/DriveSerialOffers.h"
#include "drive/IdentifyRecord.h"

namespace vek {
namespace {

constexpr std::uint32_t ReadWrite = platform::AccessGenericRead | platform::AccessGenericWrite;

// No driver is told of more bytes than an area holds, and every reply's IDENTIFY data lies
// inside its area.
static_assert(SmartRequestInputLength <= SmartRequestSize);
static_assert(MiniportInputLength <= MiniportAreaSize && InPlaceInputLength <= InPlaceAreaSize);
static_assert(SmartReplyDataOffset + IdentifyDataSize <= SmartReplySize);
static_assert(MiniportReplyDataOffset + IdentifyDataSize <= MiniportAreaSize);
static_assert(SmartReplyDataOffset + IdentifyDataSize <= InPlaceAreaSize);
static_assert(MiniportModelByteOffset < MiniportAreaSize);

// Process-wide, like the DriveSerialBuffer; acquisitions never overlap.
std::uint8_t SmartReplyArea[SmartReplySize];

ScopedDevice OpenForIdentify(const DevicePath& path, std::uint32_t shareMode) {
    return ScopedDevice(platform::OpenDevice(path.text, ReadWrite, shareMode, platform::DispositionOpenExisting, 0));
}

// SMART_GET_VERSION into a zeroed GETVERSIONINPARAMS, which a failed call may leave zero.
bool RequestSmartVersion(const ScopedDevice& device, std::array<std::uint8_t, GetVersionReplySize>& version) {
    version.fill(0);
    return platform::ControlDevice(device.get(), platform::ControlSmartGetVersion, nullptr, 0, version.data(),
                                   GetVersionReplySize);
}

void OfferIdentifyData(const std::uint8_t* data, const DriveOfferSource& source) {
    OfferIdentifySerial(
        IdentifyRecordFromBytes(std::span<const std::uint8_t, IdentifyDataSize>(data, IdentifyDataSize)), source);
}

}  // namespace

bool QuerySmartIdentify() {
    bool completed = false;
    for (int d = 0; d < DeviceIndexCount; ++d) {
        const DevicePath path = PhysicalDrivePath(d);
        const ScopedDevice device = OpenForIdentify(path, platform::ShareRead | platform::ShareWrite);
        if (!device) continue;

        // The version call's own result is not examined: a drive that did not answer has
        // no device map, and that skips it.
        std::array<std::uint8_t, GetVersionReplySize> version;
        RequestSmartVersion(device, version);
        const std::uint8_t deviceMap = version[GetVersionDeviceMapOffset];
        if (deviceMap == 0) continue;

        const auto request = BuildSmartIdentifyRequest(static_cast<unsigned>(d), deviceMap);
        std::memset(SmartReplyArea, 0, sizeof SmartReplyArea);
        if (!platform::ControlDevice(device.get(), platform::ControlSmartReceiveDriveData, request.data(),
                                     SmartRequestInputLength, SmartReplyArea, SmartReplySize)) {
            continue;
        }
        OfferIdentifyData(SmartReplyArea + SmartReplyDataOffset, {path.text});
        completed = true;
    }
    return completed;
}

bool QueryScsiMiniportIdentify() {
    bool identified = false;
    for (int port = 0; port < DeviceIndexCount; ++port) {
        const DevicePath path = ScsiPortPath(port);
        const ScopedDevice device = OpenForIdentify(path, platform::ShareRead | platform::ShareWrite);
        if (!device) continue;

        for (unsigned target = 0; target < 2; ++target) {
            auto area = BuildMiniportIdentifyRequest(target);
            if (!platform::ControlDevice(device.get(), platform::ControlScsiMiniport, area.data(), MiniportInputLength,
                                         area.data(), MiniportAreaSize)) {
                continue;
            }
            // A target without a model number returned no IDENTIFY data worth offering.
            if (area[MiniportModelByteOffset] == 0) continue;
            OfferIdentifyData(area.data() + MiniportReplyDataOffset, {path.text, "target", static_cast<int>(target)});
            identified = true;
        }
    }
    return identified;
}

bool QuerySmartIdentifyInPlace() {
    bool completed = false;
    for (int d = 0; d < DeviceIndexCount; ++d) {
        const DevicePath path = PhysicalDrivePath(d);
        const ScopedDevice device =
            OpenForIdentify(path, platform::ShareRead | platform::ShareWrite | platform::ShareDelete);
        if (!device) continue;

        // Here the version call must succeed; its device map is not looked at.
        std::array<std::uint8_t, GetVersionReplySize> version;
        if (!RequestSmartVersion(device, version)) continue;

        auto area = BuildInPlaceIdentifyArea();
        if (!platform::ControlDevice(device.get(), platform::ControlSmartReceiveDriveData, area.data(),
                                     InPlaceInputLength, area.data(), InPlaceAreaSize)) {
            continue;
        }
        OfferIdentifyData(area.data() + SmartReplyDataOffset, {path.text});
        completed = true;
    }
    return completed;
}

}  // namespace vek
