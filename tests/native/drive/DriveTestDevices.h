#pragma once

// Scripted drives for the tests of the query methods and the acquisition chain.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "drive/DriveSerialAcquisition.h"
#include "fakes/FakeDriveQueryPlatform.h"
#include "fakes/TestBytes.h"

namespace vek::test {

inline std::string DrivePath(int d) { return "\\\\.\\PhysicalDrive" + std::to_string(d); }
inline std::string ScsiPath(int p) { return "\\\\.\\Scsi" + std::to_string(p) + ":"; }
inline const std::string LegacyDriverPath = "\\\\.\\IDE21201.VXD";

// IDENTIFY data whose serial field (words 10 to 19) reads `serial` padded with spaces to 20
// characters, with a model number whose second character lands on IDENTIFY byte 54.
inline fake::IdentifyData IdentifyWithSerial(std::string_view serial) {
    fake::IdentifyData data{};
    auto putField = [&](std::size_t firstWord, std::string_view text, std::size_t length) {
        std::string field(text);
        field.resize(length, ' ');
        for (std::size_t i = 0; i < length / 2; ++i) {
            data[2 * (firstWord + i)] = static_cast<std::uint8_t>(field[2 * i + 1]);
            data[2 * (firstWord + i) + 1] = static_cast<std::uint8_t>(field[2 * i]);
        }
    };
    putField(10, serial, 20);
    putField(27, "TEST MODEL", 40);
    return data;
}

// The descriptor with its SerialNumberOffset field (bytes 24 to 27) set to `offset`.
inline std::vector<std::uint8_t> WithSerialOffset(std::vector<std::uint8_t> reply, std::int32_t offset) {
    PutLittleEndian32(reply.data() + 24, static_cast<std::uint32_t>(offset));
    return reply;
}

// A storage device descriptor with its serial text behind a 40-byte header.
inline std::vector<std::uint8_t> DescriptorWithSerial(std::string_view text) {
    constexpr std::size_t offset = 40;
    std::vector<std::uint8_t> reply(offset + text.size() + 1, 0);
    reply[0] = 1;  // Version
    reply[4] = static_cast<std::uint8_t>(reply.size());
    std::memcpy(reply.data() + offset, text.data(), text.size());
    return WithSerialOffset(reply, offset);
}

// The text in the DriveSerialBuffer, before its terminator.
inline std::string AcceptedSerial() { return reinterpret_cast<const char*>(DriveSerialBuffer); }

// Fresh devices, an NT-family platform and an empty buffer for every test; no device may
// stay open after it.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetDriveQuery();
        std::memset(DriveSerialBuffer, 0, DriveSerialBufferSize);
    }
    void TearDown() override {
        EXPECT_TRUE(devices().openHandles.empty()) << devices().openHandles.size() << " device(s) left open";
        EXPECT_EQ(devices().badCloses, 0) << "a handle was closed that was not open";
    }
    fake::DriveQueryPlatform& devices() { return fake::DriveQuery(); }
    fake::Device& device(const std::string& path) { return devices().devices[path]; }

    std::vector<std::string> openedPaths() const {
        std::vector<std::string> paths;
        for (const auto& call : fake::DriveQuery().opens) paths.push_back(call.path);
        return paths;
    }
};

}  // namespace vek::test
