// Outside the NT family: one report from the legacy IDE driver on up to eight drive slots,
// asked while the process runs in the real-time priority class.

#include "drive/LegacyDriverQuery.h"

#include <array>

#include "drive/DeviceAccess.h"
#include "drive/DriveSerialOffers.h"
#include "drive/IdentifyRecord.h"
#include "drive/LegacyDriveReport.h"

namespace vek {
namespace {

constexpr char LegacyDriverPath[] = "\\\\.\\IDE21201.VXD";
constexpr char OpenFailedText[] = "ERROR: Could not open IDE21201.VXD file";
constexpr char OpenFailedCaption[] = "VekNativeSupportX32";
constexpr std::uint32_t ReportControlCode = 1;

// The driver fills the whole report whatever length it is told; it has always been told 4,
// and the report it writes into is whole.
constexpr std::uint32_t ReportLengthPassed = 4;

// Raises the process to the real-time class, and leaves it in the normal class on every
// path, whatever class it had before.
class RealtimePriority {
public:
    RealtimePriority() { platform::SetOwnPriorityClass(platform::PriorityRealtime); }
    ~RealtimePriority() { platform::SetOwnPriorityClass(platform::PriorityNormal); }
    RealtimePriority(const RealtimePriority&) = delete;
    RealtimePriority& operator=(const RealtimePriority&) = delete;
};

}  // namespace

bool QueryLegacyIdeDriver() {
    const RealtimePriority priority;
    std::array<std::uint8_t, LegacyDriveReportSize> report{};
    {
        const ScopedDevice driver(platform::OpenDevice(LegacyDriverPath, 0, 0, 0, platform::FlagDeleteOnClose));
        if (driver) {
            // Neither the result nor the returned count is examined: the flags in the report
            // alone decide which slots are read.
            platform::ControlDevice(driver.get(), ReportControlCode, nullptr, 0, report.data(), ReportLengthPassed);
        } else {
            platform::ShowMessageBox(OpenFailedText, OpenFailedCaption, platform::MessageIconError);
        }
    }

    bool present = false;
    int drive = 0;
    for (const IdentifyRecord& record : ParseLegacyDriveReport(report)) {
        OfferIdentifySerial(record, {LegacyDriverPath, "drive", drive++});
        present = true;
    }
    return present;
}

}  // namespace vek
