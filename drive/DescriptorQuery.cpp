// The third method on the NT family: each physical drive's storage device descriptor,
// whose serial number text is decoded and offered.

#include "drive/DescriptorQuery.h"

#include <array>

#include "drive/DescriptorText.h"
#include "drive/DeviceAccess.h"
#include "drive/DriveRequests.h"
#include "drive/DriveSerialOffers.h"
#include "drive/IdentifyRecord.h"
#include "support/ByteOrder.h"

namespace vek {
namespace {

// SerialNumberOffset, taken as a signed number: the decoder gives an empty text for an
// offset of zero or below.
std::int32_t SerialNumberOffset(const std::array<std::uint8_t, DescriptorReplySize>& reply) {
    return static_cast<std::int32_t>(little_endian::Read32(reply, DescriptorSerialOffsetField));
}

}  // namespace

bool QueryStorageDeviceDescriptor() {
    bool accepted = false;
    // STORAGE_PROPERTY_QUERY for StorageDeviceProperty (0) and PropertyStandardQuery (0):
    // every byte zero.
    const std::array<std::uint8_t, StoragePropertyQuerySize> query{};
    std::array<std::uint8_t, DescriptorReplySize> reply;
    std::array<std::uint8_t, DescriptorCandidateSize> candidate;
    for (int d = 0; d < DeviceIndexCount; ++d) {
        // No access rights are asked: the property query needs none.
        const DevicePath path = PhysicalDrivePath(d);
        const ScopedDevice device(platform::OpenDevice(path.text, 0, platform::ShareRead | platform::ShareWrite,
                                                       platform::DispositionOpenExisting, 0));
        if (!device) continue;

        reply.fill(0);
        if (!platform::ControlDevice(device.get(), platform::ControlStorageQueryProperty, query.data(),
                                     StoragePropertyQuerySize, reply.data(), DescriptorReplySize)) {
            continue;
        }
        candidate.fill(0);
        DecodeDescriptorText(reply, SerialNumberOffset(reply), candidate);
        if (OfferToDriveSerialBuffer(candidate, {path.text})) accepted = true;
    }
    return accepted;
}

}  // namespace vek
