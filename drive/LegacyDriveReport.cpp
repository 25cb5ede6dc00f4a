#include "drive/LegacyDriveReport.h"

namespace vek {
namespace {

constexpr std::size_t LegacySlotCount = 8;

}  // namespace

std::vector<IdentifyRecord> ParseLegacyDriveReport(std::span<const std::uint8_t, LegacyDriveReportSize> report) {
    std::vector<IdentifyRecord> records;
    for (std::size_t slot = 0; slot < LegacySlotCount; ++slot) {
        // Slots 2k and 2k + 1 sit on controller k; a drive flag under an absent controller
        // does not count.
        if (report[LegacyDrivePresentOffset + slot] == 0) continue;
        if (report[LegacyControllerPresentOffset + slot / 2] == 0) continue;
        records.push_back(IdentifyRecordFromBytes(
            report.subspan(LegacyIdentifyDataOffset + IdentifyDataSize * slot).first<IdentifyDataSize>()));
    }
    return records;
}

}  // namespace vek
