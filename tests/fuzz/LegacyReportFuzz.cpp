// The legacy driver's report: the records of the slots it flags, and their serial texts.

#include "DriveChecks.h"
#include "FuzzInput.h"
#include "drive/LegacyDriveReport.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::vector<std::uint8_t> report = input.Bytes(LegacyDriveReportSize);
    const auto records =
        ParseLegacyDriveReport(std::span<const std::uint8_t, LegacyDriveReportSize>(report.data(), report.size()));
    VEK_FUZZ_CHECK(records.size() <= 8);
    for (const IdentifyRecord& record : records) fuzz::CheckSerialText(record);
    return 0;
}
