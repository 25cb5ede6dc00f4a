#include "drive/DriveRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/TestBytes.h"

namespace vek {
namespace {

using test::Hex;

TEST(BuildSmartIdentifyRequest, SetsRegistersFromTheDriveAndTheDeviceMap) {
    const struct {
        unsigned drive;
        std::uint8_t map;
        std::uint8_t driveHead;
        std::uint8_t command;
    } cases[] = {
        {0, 0x01, 0xA0, 0xEC}, {1, 0x22, 0xB0, 0xA1},  {5, 0xFF, 0xB0, 0xEC},  {0, 0x10, 0xA0, 0xA1},
        {0, 0xEF, 0xA0, 0xEC}, {2, 0x40, 0xA0, 0xA1},  {3, 0x80, 0xB0, 0xA1},  {3, 0x7F, 0xB0, 0xEC},
        {4, 0xFF, 0xA0, 0xEC}, {15, 0xFF, 0xB0, 0xEC}, {14, 0x00, 0xA0, 0xEC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("drive " + std::to_string(c.drive) + " map " + std::to_string(c.map));
        std::vector<std::uint8_t> expected(33, 0);
        expected[0] = 0x00;  // cBufferSize 512, little-endian
        expected[1] = 0x02;
        expected[5] = 1;  // sector count
        expected[9] = c.driveHead;
        expected[10] = c.command;
        expected[12] = static_cast<std::uint8_t>(c.drive);
        const auto request = BuildSmartIdentifyRequest(c.drive, c.map);
        EXPECT_EQ(Hex(request), Hex(expected));
    }
}

TEST(BuildMiniportIdentifyRequest, LaysOutTheHeaderAndTheCommand) {
    for (unsigned target : {0u, 1u}) {
        SCOPED_TRACE("target " + std::to_string(target));
        std::vector<std::uint8_t> expected(557, 0);
        const std::uint8_t header[28] = {
            0x1C, 0x00, 0x00, 0x00,                      // HeaderLength 28
            'S',  'C',  'S',  'I',  'D', 'I', 'S', 'K',  // Signature, no terminator
            0x10, 0x27, 0x00, 0x00,                      // Timeout 10000
            0x01, 0x05, 0x1B, 0x00,                      // ControlCode 0x1B0501
            0x00, 0x00, 0x00, 0x00,                      // ReturnCode
            0x11, 0x02, 0x00, 0x00,                      // Length 529
        };
        std::copy(std::begin(header), std::end(header), expected.begin());
        expected[38] = 0xEC;
        expected[40] = static_cast<std::uint8_t>(target);
        EXPECT_EQ(Hex(BuildMiniportIdentifyRequest(target)), Hex(expected));
    }
}

TEST(BuildInPlaceIdentifyArea, IsZeroButTheCommand) {
    std::vector<std::uint8_t> expected(545, 0);
    expected[10] = 0xEC;
    EXPECT_EQ(Hex(BuildInPlaceIdentifyArea()), Hex(expected));
}

}  // namespace
}  // namespace vek
