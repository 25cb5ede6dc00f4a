#include "drive/LegacyDriveReport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vek {
namespace {

using Report = std::array<std::uint8_t, LegacyDriveReportSize>;

// A report whose slot s carries IDENTIFY data marked with s in its first and last words, at
// 12 + 512 × s.
Report MarkedReport(const std::array<std::uint8_t, 4>& controllers, const std::array<std::uint8_t, 8>& drives) {
    Report report{};
    std::copy(controllers.begin(), controllers.end(), report.begin());
    std::copy(drives.begin(), drives.end(), report.begin() + 4);
    for (std::size_t s = 0; s < 8; ++s) {
        const std::size_t at = 12 + 512 * s;
        report[at] = static_cast<std::uint8_t>(0xA0 + s);  // word 0, low byte
        report[at + 1] = 0x5E;
        report[at + 511] = static_cast<std::uint8_t>(0xB0 + s);  // word 255, high byte
    }
    return report;
}

std::vector<unsigned> Slots(const std::vector<IdentifyRecord>& records) {
    std::vector<unsigned> slots;
    for (const auto& record : records) {
        EXPECT_EQ(record.Words[0] >> 8, 0x5Eu);
        EXPECT_EQ((record.Words[0] & 0xFF) - 0xA0, (record.Words[255] >> 8) - 0xB0) << "a slot's data is misaligned";
        slots.push_back(record.Words[0] & 0x0F);
    }
    return slots;
}

TEST(ParseLegacyDriveReport, CountsASlotOnlyWithItsControllerPresent) {
    const struct {
        const char* name;
        std::array<std::uint8_t, 4> controllers;
        std::array<std::uint8_t, 8> drives;
        std::vector<unsigned> slots;
    } cases[] = {
        {"nothing present", {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"controllers without drives", {1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"drive 3 without controller 1", {1, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 0, 0}, {}},
        {"drive 3 with controller 1", {0, 1, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, {3}},
        {"slots 0 and 5 in ascending order", {1, 0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 0}, {0, 5}},
        {"drive 1 sits on controller 0", {1, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0}, {1}},
        {"controller 3 holds slots 6 and 7", {0, 0, 0, 0x80}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x40}, {6, 7}},
        {"everything present", {1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Slots(ParseLegacyDriveReport(MarkedReport(c.controllers, c.drives))), c.slots);
    }
}

TEST(ParseLegacyDriveReport, ReadsSlot3FromOffset1548) {
    Report report{};
    report[1] = 1;             // controller 1
    report[7] = 1;             // drive 3
    report[1548 + 20] = 0x42;  // word 10 of slot 3
    report[1548 + 21] = 0x41;
    report[1548 + 511] = 0x99;
    const auto records = ParseLegacyDriveReport(report);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Words[10], 0x4142u);
    EXPECT_EQ(records[0].Words[255], 0x9900u);
    EXPECT_EQ(records[0].Words[0], 0u);
}

}  // namespace
}  // namespace vek
