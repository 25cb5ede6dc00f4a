#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drive/IdentifyRecord.h"

namespace vek {

// The legacy IDE driver's report: 4 controller flags, 8 drive flags, 8 × 512 IDENTIFY bytes.
inline constexpr std::size_t LegacyDriveReportSize = 4108;
inline constexpr std::size_t LegacyControllerPresentOffset = 0;
inline constexpr std::size_t LegacyDrivePresentOffset = 4;
inline constexpr std::size_t LegacyIdentifyDataOffset = 12;

// The records of every slot whose drive flag and controller flag are both set, in slot order.
std::vector<IdentifyRecord> ParseLegacyDriveReport(std::span<const std::uint8_t, LegacyDriveReportSize> report);

}  // namespace vek
